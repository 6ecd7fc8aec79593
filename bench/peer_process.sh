#!/bin/sh
# The whole process against the peer's: velorbis writing the 1200-row planet
# file of 1987 (all ten bodies every third day, -q) against peer_positions
# computing the same positions with the Swiss Ephemeris and exiting. The two
# run in turn RUNS times (after one warm-up each); prints the medians of the
# wall times and the median of the ratios of the pairs.
# Usage: sh bench/peer_process.sh build [RUNS]
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=$(cd "${1:-build}" && pwd)
RUNS=${2:-21}
VELORBIS=$BUILD/velorbis
PEER=$BUILD/bench/peer_positions
[ -x "$VELORBIS" ] || { echo "usage: $0 build-folder [runs] (no $VELORBIS)"; exit 2; }
[ -x "$PEER" ] || { echo "no $PEER: the Swiss Ephemeris (libswe-dev) was not found at build time"; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/velorbis-peer-XXXXXX")
trap 'rm -rf "$WORK"' EXIT INT TERM
cd "$WORK" || exit 1
export VELORBIS_DATA="$HERE/../data/"
days=""
for body in sun mercury venus mars jupiter saturn uranus neptune pluto moon; do days="$days --days $body=10"; done

now_ns() { date +%s%N; }
program() { "$VELORBIS" planets --year 1987 $days -q || { echo "velorbis failed"; exit 1; }; }
peer() { "$PEER" || { echo "peer_positions failed"; exit 1; }; }

program; peer
[ "$(wc -c < plan1987.str)" -eq 86622 ] || { echo "plan1987.str is not the 1200-record file"; exit 1; }
pairs=""
run=1
while [ "$run" -le "$RUNS" ]; do
    t0=$(now_ns); program; t1=$(now_ns); peer; t2=$(now_ns)
    pairs="$pairs $((t1 - t0)) $((t2 - t1))"
    run=$((run + 1))
done
echo "$pairs" | awk '
    function median(a, n,   i, j, t) {
        for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
        return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    { for (i = 1; i <= NF; i += 2) { n++; p[n] = $i / 1e6; q[n] = $(i + 1) / 1e6; r[n] = $i / $(i + 1) } }
    END {
        printf "whole process, 1200 positions, %d pairs:\n", n
        printf "  velorbis planets ... -q   median %.2f ms\n", median(p, n)
        printf "  peer_positions            median %.2f ms\n", median(q, n)
        printf "  ratio velorbis / peer     median %.2f (goal <= 0.5)\n", median(r, n)
    }'
