#!/bin/sh
# The goals of the benchmarks as ratios of medians, each pair measured in one
# run of one benchmark binary (5 repetitions, interleaved at random so a
# drift in the machine's speed falls on both sides alike): the planet run
# against the Swiss Ephemeris computing the same positions, the series' cost
# per term against the bound of its cosine kernel, the minor-body and
# hyperbolic-orbit figures, a minor-planet and a comet position in the
# vector lanes. With "all" it also runs peer_process.sh (whole processes) and
# run_in_tmux.sh (real terminal against the headless run, in the same
# minute).
# Usage: sh bench/ratios.sh build [all]
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=$(cd "${1:-build}" && pwd)
REPS="--benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_enable_random_interleaving=true"
OUT=$(mktemp "${TMPDIR:-/tmp}/velorbis-ratios-XXXXXX")
trap 'rm -f "$OUT"' EXIT INT TERM

# name, median real time in ns and per_term (ns) of every benchmark of one
# binary, from Google Benchmark's JSON output.
medians() {
    "$BUILD/bench/$1" $REPS --benchmark_filter="$2" --benchmark_out="$OUT" --benchmark_out_format=json >/dev/null 2>&1 ||
        { echo "$1 failed" >&2; return 1; }
    awk -F': ' '
        /"name":/ { gsub(/[",]/, "", $2); name = $2; median = 0; perTerm = "" }
        /"aggregate_name": "median"/ { median = 1 }
        /"real_time":/ { gsub(/,/, "", $2); time = $2 }
        /"time_unit":/ { gsub(/[",]/, "", $2); unit = $2 }
        /"per_term":/ { gsub(/,/, "", $2); perTerm = $2 * 1e9 }
        /^ *}/ { if (median) { f = unit == "ms" ? 1e6 : unit == "us" ? 1e3 : 1; sub(/_median$/, "", name); print name, time * f, perTerm }; median = 0 }
    ' "$OUT"
}

line() { printf "  %-58s %8.2f %s\n" "$1" "$2" "$3"; }

echo "== bench_runs (medians of 5; real time)"
medians bench_runs . > "$OUT.runs" || exit 1
awk '
    { t[$1] = $2 }
    END {
        run = t["BM_PlanetRunAllSchedulesEveryThirdDay/threads:1"]
        par = t["BM_PlanetRunAllSchedulesEveryThirdDay/threads:0"]
        printf "  planet run, 1200 rows, headless, one thread          %8.2f ms\n", run / 1e6
        printf "  planet run, 1200 rows, headless, on threads          %8.2f ms\n", par / 1e6
        printf "  minor planet run, 60 rows, one thread                %8.3f ms\n", t["BM_MinorPlanetRun/threads:1"] / 1e6
        printf "  minor planet run, 60 rows, on threads                %8.3f ms  (goal <= 0.545 ms)\n", t["BM_MinorPlanetRun/threads:0"] / 1e6
        peer = t["BM_PeerPlanetPositions/date_order:0"]; fast = t["BM_PeerPlanetPositions/date_order:1"]
        if (peer == "") { print "  (no peer: libswe-dev was not found at build time)"; exit }
        printf "  peer, the same 1200 positions, body after body       %8.2f ms\n", peer / 1e6
        printf "  peer, date after date (its fastest order)            %8.2f ms\n", fast / 1e6
        printf "  ratio run / peer (body order)                        %8.2f    (goal <= 0.75)\n", run / peer
        printf "  ratio run / peer (date order)                        %8.2f    (goal <= 0.75)\n", run / fast
        printf "  ratio run on threads / peer (body order)             %8.2f    (goal <= 0.25)\n", par / peer
        printf "  ratio run on threads / peer (date order)             %8.2f    (goal <= 0.25)\n", par / fast
    }' "$OUT.runs"
rm -f "$OUT.runs"

echo "== bench_theory (medians of 5; ns per term)"
medians bench_theory 'series/|vector' > "$OUT.theory" || exit 1
awk '
    { split($1, part, "/"); kind = part[1] "/" part[2]; record = part[3]; cost[kind, record] = $3; time[kind, record] = $2 }
    END {
        printf "  record  theoryPosition  bound  ratio   dates  ratio\n"
        for (r = 0; r <= 8; r++) {
            v = cost["theoryPosition/vector", r]; b = cost["series/bound", r]; d = cost["series/dates", r]
            printf "  %6d  %14.3f %6.3f %6.2f  %6.3f %6.2f\n", r, v, b, v / b, d, d / b
            tv += time["theoryPosition/vector", r]; tb += time["series/bound", r]
            # The dates ratio weighted by the terms of each record, as the time is.
            td += time["series/bound", r] * d / b
        }
        # The runs evaluate every series over their dates; one date at a time
        # (theoryPosition) serves the checks, where each term waits for the
        # sum of the one before.
        printf "  the series as the runs evaluate them (dates) against the bound, all records: %.2f (goal <= 1.3)\n", td / tb
        printf "  theoryPosition (one date) against the bound, all records: %.2f\n", tv / tb
    }' "$OUT.theory"
rm -f "$OUT.theory"

echo "== bench_orbits (medians of 5)"
medians bench_orbits . | awk '{ printf "  %-28s %8.0f ns%s\n", $1, $2, $1 == "BM_HyperbolicFarOut" ? "  (goal <= 1000 ns)" : "" }'

echo "== bench_catalogue_run (medians of 5; one core)"
medians bench_catalogue_run 'SharedSun|InLanes' > "$OUT.minor" || exit 1
awk '
    # The benchmarks set their own repetitions, which their names carry.
    { sub(/\/repeats:[0-9]+$/, "", $1); t[$1] = $2 }
    END {
        one = t["BM_MinorPlanetPositionSharedSun"]
        lanes = t["BM_MinorPlanetPositionsInLanes/0"] / 64
        comets = t["BM_CometPositionsInLanes/0/5"] / 64
        printf "  minor planet position, one at a time                 %8.3f us\n", one / 1e3
        printf "  minor planet position, in the lanes (best path)      %8.3f us  (goal <= 0.25 us)\n", lanes / 1e3
        printf "    baseline %.3f us, avx2 %.3f us, avx512 %.3f us\n", t["BM_MinorPlanetPositionsInLanes/1"] / 64e3,
            t["BM_MinorPlanetPositionsInLanes/2"] / 64e3, t["BM_MinorPlanetPositionsInLanes/3"] / 64e3
        printf "  comet position, every kind mixed, in the lanes       %8.3f us  (goal <= 1.5 x 0.25 us)\n", comets / 1e3
        printf "    periodic %.3f, long-period %.3f, parabola %.3f, near parabola %.3f, hyperbola %.3f us\n",
            t["BM_CometPositionsInLanes/0/0"] / 64e3, t["BM_CometPositionsInLanes/0/1"] / 64e3,
            t["BM_CometPositionsInLanes/0/2"] / 64e3, t["BM_CometPositionsInLanes/0/3"] / 64e3,
            t["BM_CometPositionsInLanes/0/4"] / 64e3
    }' "$OUT.minor"
rm -f "$OUT.minor"

if [ "$2" = all ]; then
    echo "== whole process"
    sh "$HERE/peer_process.sh" "$BUILD"
    echo "== real terminal against headless"
    headless=$(medians bench_runs 'PlanetRunAll.*threads:0' | awk '{ printf "%.2f", $2 / 1e6 }')
    idle=$(medians bench_runs 'PlanetRunAfterIdle' | awk '{ printf "%.2f", $2 / 1e6 }')
    tmux=$(sh "$HERE/run_in_tmux.sh" "$BUILD/velorbis" 30)
    terminal=$(echo "$tmux" | awk '$1 == "median" { print $2 }')
    terminalIdle=$(echo "$tmux" | awk '$1 == "idle" { print $2 }')
    floor=$(echo "$tmux" | awk '$1 == "floor" { print $2 }')
    terminalOutput=$(echo "$tmux" | awk '$1 == "median-output" { print $2 }')
    floorOutput=$(echo "$tmux" | awk '$1 == "floor-output" { print $2 }')
    # The goal: runs back to back in tmux against the headless iterations,
    # which follow one another too. tmux's own round trip, measured in the
    # same session, says how much of the terminal's figure no program could
    # save. Runs after 50 ms idle, as a person's come, against the headless
    # runs after the same idle. The same back to back, timed to the last
    # output tmux took in before the capture showing the box.
    awk -v h="$headless" -v i="${idle:-0}" -v t="${terminal:-0}" -v ti="${terminalIdle:-0}" -v f="${floor:-0}" \
        -v to="${terminalOutput:-0}" -v fo="${floorOutput:-0}" 'BEGIN {
        if (t > 0) printf "  planet run headless %.2f ms, in tmux back to back %.2f ms: ratio %.2f (goal <= 1.2)\n", h, t, t / h
        if (t > 0 && f > 0) printf "  tmux round trip alone %.2f ms; the run in tmux less that: %.2f ms, ratio %.2f\n", f, t - f, (t - f) / h
        if (to > 0) printf "  to the frame in tmux (its last output before that capture) %.2f ms: ratio %.2f; tmux_echo so timed %.2f ms\n", to, to / h, fo
        if (i > 0 && ti > 0) printf "  after 50 ms idle: headless %.2f ms, in tmux %.2f ms: ratio %.2f\n", i, ti, ti / i }'
fi
