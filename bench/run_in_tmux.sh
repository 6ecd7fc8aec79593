#!/bin/sh
# Times the planet run of all ten schedules on every third day of 1987 (1200
# rows) in a real terminal: velorbis in a tmux pane of 80 x 25, the time from
# the Enter on "Execute Calculation" to the completed box on the pane. Compare
# with bench_runs:
# - RUNS runs back to back, as the iterations of
#   BM_PlanetRunAllSchedulesEveryThirdDay follow one another: each from the
#   keys that close the box before it and start the run, sent together;
# - RUNS runs each after at least 50 ms without a key, as a person's runs
#   come (the processor is slower to get going then), against
#   BM_PlanetRunAfterIdle.
# Then, in the same pane, tmux's own round trip: tmux_echo answers a key with
# a full frame showing the same text at once, timed the same way RUNS times;
# that much of the run's figure is the terminal's, not the program's.
# Each figure comes twice: to the capture of the pane that shows the box, and
# to the last output tmux took in from the pane before that capture (the
# frame in the terminal, without the capture's own round trip).
# Usage: sh bench/run_in_tmux.sh build/velorbis [RUNS]
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../tests/terminal/tmux_harness.sh"
. "$HERE/../tests/terminal/velorbis_keys.sh"
VELORBIS=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
RUNS=${2:-10}
[ -x "$VELORBIS" ] || { echo "usage: $0 path/to/velorbis [runs]"; exit 2; }
th_require_tmux
TH_TIMEOUT=30
vk_start "$VELORBIS" "$HERE/../data/"
vk_planet_form 1987
# Every schedule to "1st,4th,7th,10th....": Space steps from the defaults.
for steps in 2 1 2 2 2 3 3 3 3 0; do
    i=0
    while [ $i -lt $steps ]; do th_send Space; i=$((i + 1)); done
    th_send Enter
done
th_send Enter   # the file name as it is: plan1987.str
th_wait_for "1st,4th,7th,10th...."

# The clock: tmux_timing (built beside velorbis in bench/) sends the key and
# reads the pane back over one tmux connection; without it, tmux commands
# started from here, which cost a few milliseconds each and overstate the run.
TIMER=$(dirname "$VELORBIS")/bench/tmux_timing
ECHO=$(dirname "$VELORBIS")/bench/tmux_echo
DONE="The calculations have been completed"
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# time_key KEY: from KEY to $DONE on the pane and to the output before it,
# in milliseconds ("CAPTURE OUTPUT").
time_key() {
    if [ -x "$TIMER" ]; then
        "$TIMER" -o "$TH_SOCKET" th "$1" "$DONE" "$TH_TIMEOUT" || th_fail "$DONE: not shown"
    else
        start=$(now_ms)
        th_send "$1"
        until th_capture | grep -qF "$DONE"; do :; done
        elapsed=$(($(now_ms) - start))
        echo "$elapsed $elapsed"
    fi
}
time_run() { time_key Enter; }
close_box() {
    th_send Enter          # the box; the focus moves to "Previous Menu"
    th_wait_gone "$DONE"
    th_send BTab           # back to "Execute Calculation"
}

warm=""
if [ -x "$TIMER" ]; then
    # One run to show the box; then each timed run is the Enter that closes
    # the box before, the BTab back to "Execute Calculation" and the Enter on
    # it, sent at once: the program goes from one run to the next without
    # idling, as the benchmark's iterations do (each of them closes its box
    # too). Waiting for the pane to show each key first left the program
    # idle for 1.5-3 ms, enough for the processor to slow down much as it
    # does after 50 ms.
    th_send Enter
    th_wait_for "$DONE"
    warm=$("$TIMER" -n "$RUNS" -g -o "$TH_SOCKET" th "Enter BTab Enter" "$DONE" "$TH_TIMEOUT") ||
        th_fail "$DONE: not shown in the runs back to back"
    close_box
fi
times=""
run=1
while [ $run -le "$RUNS" ]; do
    times="$times
$(time_run)"
    close_box
    run=$((run + 1))
done
th_send Enter
th_wait_for "The calculations have been completed"
th_send Enter
th_send Tab Enter
vk_quit
[ "$(wc -c < "$VK_OUT/plan1987.str")" -eq 86622 ] || th_fail "the file is not the 1200-record one"

floors=""
if [ -x "$ECHO" ]; then
    th_run "$ECHO '$DONE'"
    th_wait_for "tmux round trip: press a key"
    run=1
    while [ $run -le "$RUNS" ]; do
        floors="$floors
$(time_key x)"
        th_send x
        th_wait_gone "$DONE"
        run=$((run + 1))
    done
    th_send q
    th_wait_exit 0
fi

# spread LABEL < times: the median and spread on a line LABEL starts.
spread() {
    grep . | sort -g | awk -v label="$1" '
        { t[NR] = $1; sum += $1 }
        END {
            median = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
            printf "  %s %.2f ms; min %.2f ms, max %.2f ms, mean %.2f ms\n", label, median, t[1], t[NR], sum / NR
        }'
}
# summary TITLE LABEL < "CAPTURE OUTPUT" lines: both columns' spreads, the
# second on a line LABEL-output starts.
summary() {
    lines=$(grep .)
    echo "$1: $(echo "$lines" | wc -l) runs"
    echo "$lines" | awk '{ print $1 }' | spread "$2"
    echo "$lines" | awk '{ print $2 }' | spread "$2-output"
}
if [ -n "$warm" ]; then
    echo "$warm" | summary "planet run, 1200 rows, real terminal (tmux 80x25), back to back" median
else
    echo "(no runs back to back: $TIMER was not built)"
fi
echo "$times" | summary "planet run, 1200 rows, real terminal (tmux 80x25), each after 50 ms idle" idle
if [ -n "$floors" ]; then
    echo "$floors" | summary "tmux's own round trip (tmux_echo: a key answered at once with a full frame)" floor
else
    echo "(no tmux round trip: $ECHO was not built)"
fi
