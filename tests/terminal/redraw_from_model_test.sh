# What the terminal shows after many small updates must be what a full
# redraw of the screen model shows: a planet run's listing, its closing box
# and the form after the box, each captured as drawn, then again after the
# pane was shrunk (the program answers with its size notice) and grown back
# (it redraws everything from the model).
# Usage: sh redraw_from_model_test.sh /path/to/velorbis /path/to/source
. "$(dirname "$0")/tmux_harness.sh"
. "$(dirname "$0")/velorbis_keys.sh"
VELORBIS=$1
SOURCE=$2
[ -x "$VELORBIS" ] && [ -d "$SOURCE/data" ] || { echo "usage: $0 velorbis source-folder"; exit 2; }
th_require_tmux
TH_TIMEOUT=30

# The pane as drawn against the pane redrawn from the model; waits for $1 on
# the redrawn pane. Both captures keep the colours and attributes.
expect_same_after_redraw() {
    drawn=$(th_tmux capture-pane -p -e -t th)
    th_resize 60 20
    th_wait_for "Please enlarge the terminal"
    th_resize 80 25
    th_wait_gone "Please enlarge the terminal"
    th_wait_for "$1"
    redrawn=$(th_tmux capture-pane -p -e -t th)
    [ "$drawn" = "$redrawn" ] || {
        printf 'as drawn:\n%s\nredrawn:\n%s\n' "$drawn" "$redrawn"
        th_fail "the pane differs from the model ($1)"
    }
}

vk_start "$VELORBIS" "$SOURCE/data/"
vk_planet_form 1995
th_send Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter   # every schedule as it is
th_wait_for "plan1995.str"
th_send Enter Enter
th_wait_for "The calculations have been completed and the file"
expect_same_after_redraw "The calculations have been completed and the file"
th_send Enter
th_wait_for "Execute Calculation"
expect_same_after_redraw "Execute Calculation"
th_send Enter
vk_quit
th_expect_tty_restored
echo "redraw from the model: ok"
