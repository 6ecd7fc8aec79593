# velorbis itself on a real terminal (tmux, 80 x 25): title screen, main menu
# with its box characters, "Quit program", and the terminal given back.
# Usage: sh velorbis_terminal_test.sh /path/to/velorbis
. "$(dirname "$0")/../terminal/tmux_harness.sh"
PROGRAM=$1
[ -x "$PROGRAM" ] || { echo "usage: $0 velorbis"; exit 2; }
th_require_tmux
th_start

# A working folder with data files of the right shape; the start-up check
# only needs to open them.
WORK="$TH_DIR/work"
mkdir -p "$WORK"
head -c 648 /dev/zero > "$WORK/PLANETS.NDX"
: > "$WORK/PLANETS.DAT"

th_run "env -C $WORK VELORBIS_DATA= $PROGRAM"
th_wait_for "Press any key to continue or Esc to stop"
th_expect_row 3 "        ╔═════════════════════════════════════════════════════════════╗"
th_expect_row 4 "║     A utility for creating files of Sun, Moon, Planet,      ║"
th_expect_row 6 "║               the star-chart program CELGRAPH               ║"
th_expect_row 11 " ╔═══"
th_expect_row 22 "║ Press any key to continue or Esc to stop ║"
th_expect_row 23 "╚══════════════════════════════════════════╝"

th_send Right   # an extended key continues like any other
th_wait_for "Choose one of the following to create a CELGRAPH"
th_expect_row 1 "╔══════════════════════════════════════════════════════════════════════════════╗"
th_expect_row 8 "║                            Sun, moon and planets                             ║"
th_expect_row 15 "║               Information                         Quit program               ║"
th_expect_row 18 "╠══════════════════════════════════════════════════════════════════════════════╣"
th_expect_row 19 "Use the tab key to move forwards between options, and Shift-tab to move"
th_expect_row 25 "╚══════════════════════════════════════════════════════════════════════════════╝"

# Down the menu to "Quit program", with a look into the information form.
th_send Tab Tab Tab Enter
th_wait_for "This program is a companion utility of the star"
th_expect_row 18 "╠════════════╩════════════════════════════════════════════════════╩════════════╣"
th_send Enter
th_wait_for "Press Enter to quit the program."
th_send Enter
th_wait_exit 0
th_expect_tty_restored
th_wait_gone "Choose one of the following"
th_wait_for 'th$'
echo "velorbis terminal test passed"
