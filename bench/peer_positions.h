/* The peer's side of the planet-run comparison, in C so that the benchmark
 * binary and the stand-alone program run the very same calls: the Swiss
 * Ephemeris (Moshier's analytical theories, no data files) for the ten bodies
 * of the 1200-row planet run (Sun, Moon, Mercury to Pluto), astrometric
 * right ascension, declination and distance for the equator and equinox of
 * J2000.0, at 0h TD on the 1st, 4th, ..., 28th of every month of 1987. */
#ifndef VELORBIS_BENCH_PEER_POSITIONS_H
#define VELORBIS_BENCH_PEER_POSITIONS_H

#include <swephexp.h>

#define PEER_YEAR 1987
#define PEER_BODIES 10
#define PEER_DATES 120

static const int PEER_FLAGS =
    SEFLG_MOSEPH | SEFLG_EQUATORIAL | SEFLG_J2000 | SEFLG_NONUT | SEFLG_NOABERR | SEFLG_NOGDEFL;

/* jd[PEER_DATES]: the Julian days of the run's dates. */
static inline void peerDates(double* jd) {
    int n = 0;
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= 28; day += 3) jd[n++] = swe_julday(PEER_YEAR, month, day, 0.0, SE_GREG_CAL);
}

/* One position: positions[3 (PEER_DATES body + date) + k] gets right
 * ascension and declination (degrees) and distance (AU). Returns 1 when the
 * call reported an error or fell back to another ephemeris, else 0. */
static inline int peerPosition(const double* jd, int body, int date, double* positions) {
    double xx[6];
    char error[AS_MAXCH];
    const int flags = swe_calc(jd[date], body, PEER_FLAGS, xx, error);
    double* out = positions + 3 * (PEER_DATES * body + date);
    out[0] = xx[0];
    out[1] = xx[1];
    out[2] = xx[2];
    return flags < 0 || (flags & SEFLG_MOSEPH) == 0;
}

/* All 1200 positions; returns the number of failed calls. Body after body,
 * each over all its dates, as the planet run takes them; or, with
 * dateOrder, date after date, so that the library's cache of the Earth
 * serves all ten bodies of a date (its fastest order). */
static inline int peerPositions(const double* jd, int dateOrder, double* positions) {
    int failures = 0;
    for (int outer = 0; outer < (dateOrder ? PEER_DATES : PEER_BODIES); ++outer)
        for (int inner = 0; inner < (dateOrder ? PEER_BODIES : PEER_DATES); ++inner)
            failures += dateOrder ? peerPosition(jd, SE_SUN + inner, outer, positions)
                                  : peerPosition(jd, SE_SUN + outer, inner, positions);
    return failures;
}

#endif
