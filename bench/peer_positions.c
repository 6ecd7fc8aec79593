/* The 1200 positions of the planet run computed once by the peer library,
 * then exit: the whole-process side of bench/peer_process.sh. Body after body
 * as the run takes them, or with the argument "dates" date after date.
 * Prints nothing; the exit status is 1 when a call failed. */
#include <string.h>

#include "peer_positions.h"

int main(int argc, char** argv) {
    static double positions[3 * PEER_BODIES * PEER_DATES];
    double jd[PEER_DATES];
    peerDates(jd);
    const int failures = peerPositions(jd, argc > 1 && strcmp(argv[1], "dates") == 0, positions);
    swe_close();
    return failures == 0 ? 0 : 1;
}
