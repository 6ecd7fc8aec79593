# The console layer alone on a real terminal: glyphs, the last cell, keys,
# resizing, and the terminal given back on a normal end and on SIGTERM.
# Usage: sh console_demo_test.sh /path/to/console_demo
. "$(dirname "$0")/tmux_harness.sh"
DEMO=$1
[ -x "$DEMO" ] || { echo "usage: $0 console_demo"; exit 2; }
th_require_tmux
th_start

# --- frame, glyphs, keys -------------------------------------------------
th_run "$DEMO"
th_wait_for "CONSOLE DEMO"
th_expect_row 1 "╔══════"
th_expect_row 1 "═╗"
th_expect_row 2 "║ CONSOLE DEMO  23.5°  Ω   right"
th_expect_row 25 "╚══════"
th_expect_row 25 "═╝"   # the last cell was written without scrolling
[ "$(th_capture | grep -c '║')" -ge 23 ] || th_fail "side frame incomplete"

th_send Up
th_wait_for "keys: 0 72"
th_send Escape
th_wait_for "keys: 0 72 27"
th_send BTab F1 BSpace Enter Tab DC End
th_wait_for "keys: 0 72 27 0 15 0 59 8 13 9 0 83 0 79"
th_send_text "a°"
th_wait_for "0 79 97 248"

# --- the cursor is hidden or an underline at the model's cursor ----------
[ "$(th_cursor | cut -d' ' -f3)" = 0 ] || th_fail "cursor should be hidden"
th_send u
th_wait_for "0 79 97 248 117"
[ "$(th_cursor)" = "10 4 1" ] || th_fail "cursor at $(th_cursor), expected 10 4 shown"
th_send h
th_wait_for "0 79 97 248 117 104"
[ "$(th_cursor | cut -d' ' -f3)" = 0 ] || th_fail "cursor should be hidden again"

# --- resizing keeps the picture ------------------------------------------
th_resize 60 20
th_wait_for "Please enlarge the terminal to 80 x 25"
th_resize 100 30
th_wait_for "CONSOLE DEMO"
th_wait_for "0 79 97 248 117 104"
# A larger terminal shows the screen at its top-left, the rest blank.
case "$(th_row 1)" in "╔"*"╗") ;; *) th_fail "row 1 should end with the corner at column 80" ;; esac
case "$(th_row 25)" in "╚"*"╝") ;; *) th_fail "row 25 should be the bottom frame" ;; esac
[ -z "$(th_row 26)" ] || th_fail "row 26 should be blank"
th_resize 80 25
th_wait_for "CONSOLE DEMO"
th_expect_row 25 "═╝"

# --- normal end -------------------------------------------------------------
th_send q
th_wait_exit 0
th_wait_for "console demo ended"
th_wait_gone "CONSOLE DEMO"   # the alternate screen has been left
th_expect_tty_restored

# --- ended by a signal: status of the signal, terminal given back --------
for signal in TERM:15 HUP:1; do
    number=${signal#*:}
    signal=${signal%:*}
    th_run "$DEMO"
    th_wait_for "CONSOLE DEMO"
    pid=$(th_program_pid)
    [ -n "$pid" ] || th_fail "no program pid"
    kill -"$signal" "$pid"
    th_wait_exit $((128 + number))
    th_wait_gone "CONSOLE DEMO"
    th_expect_tty_restored
done
th_run "$DEMO"
th_wait_for "CONSOLE DEMO"
th_send C-c
th_wait_exit 130
th_wait_gone "CONSOLE DEMO"
th_expect_tty_restored

# --- a listing scrolls in its window while the keyboard is polled --------
th_run "$DEMO listing"
th_wait_for "listing row"
th_send Escape
th_wait_for "listing stopped at row"
last=$(th_row 4 | sed -n 's/.*listing stopped at row \([0-9]*\).*/\1/p')
[ "${last:-0}" -gt 19 ] || th_fail "the listing did not scroll"
# Each row ends in "\n\r": the last one scrolled once more, so it sits on row
# 23 above a blank row 24, with its predecessors above it.
th_expect_row 23 "║listing row $last "
th_expect_row 22 "║listing row $((last - 1)) "
th_expect_row 6 "║listing row $((last - 17)) "
[ "$(th_row 24)" = "║$(printf '%78s' '')║" ] || th_fail "row 24 should be blank"
th_expect_row 5 "║"
th_expect_row 25 "╚══════"
th_expect_row 25 "═╝"
# The pane was drawn frame by frame, each frame sending only the cells that
# changed after the window had scrolled; it must be what a fresh drawing of
# the model gives, colours included.
th_expect_redraw_same "listing stopped at row $last"
th_send q
th_wait_exit 0
th_expect_tty_restored

echo "console demo in tmux: all checks passed"
