# The default planet run in a real terminal (tmux, 80 x 25): from the title
# screen through the main menu and the planet form to the completed box, out
# through "Quit program", and then the file it wrote. The listing with its
# box, and the form after the box, drawn cell by cell as they changed, must
# be what a full redraw of the screen model shows, also after a stop and fg.
# Usage: sh planet_run_terminal_test.sh /path/to/velorbis /path/to/source
. "$(dirname "$0")/../terminal/tmux_harness.sh"
. "$(dirname "$0")/../terminal/velorbis_keys.sh"
VELORBIS=$1
SOURCE=$2
[ -x "$VELORBIS" ] && [ -d "$SOURCE/data" ] || { echo "usage: $0 velorbis source-folder"; exit 2; }
th_require_tmux
TH_TIMEOUT=30
vk_start "$VELORBIS" "$SOURCE/data/"
vk_planet_form 1995
th_send Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter   # every schedule as it is
th_wait_for "plan1995.str"
th_send Enter Enter
th_wait_for "The calculations have been completed and the file"
th_expect_row 3 "Calculation in progress - Please Wait.  Press Esc to abort."
th_expect_row 5 "The calculations have been completed and the file"
th_expect_row 6 "saved to disc.  Press any key to continue"
# The last rows of the listing are the Moon's of December.
th_expect_row 23 "  28 Dec 1995              "
th_expect_redraw_same "The calculations have been completed and the file"
# Stopped with Ctrl-Z and continued with fg, after a run on threads: the
# screen comes back at once, as it was, before any key.
# (The shell's "Stopped" may be written before the program has left its own
# screen, and so be lost with it: the wait is for the box to go.)
th_send C-z
th_wait_gone "The calculations have been completed and the file"
th_send_text "fg"
th_send Enter
th_wait_for "The calculations have been completed and the file"
th_expect_row 23 "  28 Dec 1995              "
th_expect_redraw_same "The calculations have been completed and the file"
th_send Enter
th_wait_for "Execute Calculation"
th_expect_redraw_same "Execute Calculation"
th_send Enter
vk_quit
th_expect_tty_restored

FILE=$VK_OUT/plan1995.str
[ -f "$FILE" ] || th_fail "no plan1995.str"
[ "$(ls -A "$VK_OUT")" = "plan1995.str" ] || th_fail "other files left: $(ls -A "$VK_OUT")"
# 408 records of the default schedules.
SIZE=$(wc -c < "$FILE")
[ "$SIZE" -eq $((222 + 72 * 408)) ] || th_fail "file of $SIZE bytes"
[ "$(head -c 17 "$FILE")" = "CELGRAPH V1.0 STR" ] || th_fail "magic"
[ "$(od -An -tu2 -j192 -N2 "$FILE" | tr -d ' ')" = 408 ] || th_fail "record count"
[ "$(dd if="$FILE" bs=1 skip=194 count=16 2>/dev/null)" = "Sun   1 Jan 1995" ] || th_fail "first label"
LAST=$((194 + 72 * 407))
[ "$(dd if="$FILE" bs=1 skip=$LAST count=17 2>/dev/null)" = "Moon  28 Dec 1995" ] || th_fail "last label"
echo "planet run in a real terminal: ok"
