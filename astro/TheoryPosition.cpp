#include "astro/TheoryPosition.h"

#include <cmath>
#include <cstdint>

#include "astro/Constants.h"
#include "astro/Fk5Correction.h"
#include "astro/Numeric.h"
#include "astro/Pluto.h"
#include "astro/SeriesCosine.h"
#include "astro/SeriesOneDate.h"

namespace {

// The terms of one series: n of the columns from `first` on.
struct SeriesTerms {
    const TheoryColumns& columns;
    int first;
    int n;
};

double fastSeries(const SeriesTerms& s, double tau) {
    double sum = 0.0;
    for (int start = 0; start < s.n; start += SERIES_CHUNK_TERMS) {
        const int count = s.n - start < SERIES_CHUNK_TERMS ? s.n - start : SERIES_CHUNK_TERMS;
        const int at = s.first + start;
        sum = seriesChunkSum(s.columns.amplitude + at, s.columns.phase + at, s.columns.frequency + at, count, tau, sum);
    }
    return sum;
}

double referenceSeries(const SeriesTerms& s, double tau) {
    const double* amplitude = s.columns.amplitude + s.first;
    const double* phase = s.columns.phase + s.first;
    const double* frequency = s.columns.frequency + s.first;
    double sum = 0.0;
    for (int i = 0; i < s.n; ++i) sum = sum + amplitude[i] * std::cos(phase[i] + frequency[i] * tau);
    return sum;
}

template <double (*series)(const SeriesTerms&, double)>
void evaluateRecord(const TheoryRecord& record, double T, SphericalCoord& out) {
    const TheoryColumns columns = record.columns();
    const TheoryIndexRecord& entry = record.entry();
    const double tau = T / 10.0;
    double coordinate[THEORY_COORDINATES];
    int first = 0;
    for (int c = 0; c < THEORY_COORDINATES; ++c) {
        double value = 0.0;
        double power = 1.0;
        for (int p = 0; p < THEORY_POWERS; ++p) {
            const int n = entry.cells[THEORY_POWERS * c + p].termCount;
            const double sum = series(SeriesTerms{columns, first, n}, tau);
            first += n;
            value = value + sum * power;
            power = power * tau;
        }
        coordinate[c] = value;
    }

    out = fk5FromDynamical(coordinate[0], coordinate[1], coordinate[2], T);
}

}  // namespace

void theoryPosition(const TheoryRecord& record, double T, SphericalCoord& out) {
    evaluateRecord<fastSeries>(record, T, out);
}

void theoryPositionReference(const TheoryRecord& record, double T, SphericalCoord& out) {
    evaluateRecord<referenceSeries>(record, T, out);
}

void theoryPosition(const PlanetTheory& theory, int record, double T, SphericalCoord& out) {
    const TheoryRecord* held = theory.record(record);
    if (held == nullptr) {
        out = {0.0, 0.0, 0.0};
        return;
    }
    theoryPosition(*held, T, out);
}

void heliocentricPlanet(const PlanetTheory& theory, int body, double T, SphericalCoord& out) {
    if (body == Pluto) {
        plutoPosition(T, out);
        return;
    }
    theoryPosition(theory, body, T, out);
}

void geocentricSun(const PlanetTheory& theory, double T, int record, SphericalCoord& out) {
    theoryPosition(theory, record, T, out);
    if (!theory.holds(record)) return;   // zeros, like the record itself
    out = sunFromEarth(out);
}

SphericalCoord sunFromEarth(const SphericalCoord& earth) {
    return {normalizeAngle(earth.longitude + PI), -earth.latitude, earth.radius};
}
