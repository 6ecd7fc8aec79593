# tmux_harness.sh - drive a full-screen program in a real terminal: a tmux
# pane of 80 x 25 running a plain shell, on a private tmux server.
#
# Source it from a POSIX sh test script, then:
#
#   th_require_tmux                  exit 77 (CTest SKIP_RETURN_CODE) without tmux
#   th_start                         new 80x25 pane with a shell (stopped by an EXIT trap)
#   th_run "prog arg ..."            start a command in the pane; the tty modes
#                                    are saved before it and compared after it
#   th_wait_for "text"               wait until the pane shows the text
#   th_wait_gone "text"              wait until it no longer does
#   th_expect_row N "text"           pane row N (1..25) must contain the text
#   th_row N                         print pane row N
#   th_send KEY ...                  tmux key names: Up Down Left Right Home End
#                                    DC (Delete) BSpace Tab BTab Enter Escape F1 q ...
#   th_send_text "literal"           type text as is
#   th_resize COLUMNS ROWS           resize the pane's window
#   th_cursor                        "COLUMN ROW VISIBLE" of the pane's cursor
#                                    (1-based; VISIBLE 1 or 0)
#   th_program_pid                   pid of the command started by th_run
#   th_wait_exit [STATUS]            wait for the command to end; its status is
#                                    in TH_STATUS and must equal STATUS if given
#   th_expect_tty_restored           tty modes after the command equal those before
#   th_capture                       the pane's text on stdout
#   th_expect_redraw_same "text"     the pane as drawn (colours included) must
#                                    equal the pane after a shrink to the size
#                                    notice and back, which redraws all from the
#                                    screen model; "text" shows when it is back
#   th_fail "why"                    print the pane, exit 1
#
# Waits give up after TH_TIMEOUT seconds (default 10). Text checks are fixed
# strings (grep -F) on the UTF-8 text of the pane. Example (from CTest, with
# the program path passed as $1):
#
#   . "$(dirname "$0")/tmux_harness.sh"
#   th_require_tmux
#   th_start
#   th_run "$1"
#   th_wait_for "Press any key to continue or Esc to stop"
#   th_send Escape
#   th_wait_exit
#   th_expect_tty_restored

TH_TIMEOUT=${TH_TIMEOUT:-10}
TH_SOCKET="velorbis-test-$$"
TH_DIR=""
TH_STATUS=""

th_tmux() {
    tmux -L "$TH_SOCKET" -f /dev/null "$@"
}

th_require_tmux() {
    if ! command -v tmux >/dev/null 2>&1; then
        echo "tmux not found: skipping real-terminal test"
        exit 77
    fi
}

th_stop() {
    th_tmux kill-server >/dev/null 2>&1
    [ -n "$TH_DIR" ] && rm -rf "$TH_DIR"
    TH_DIR=""
}

th_start() {
    TH_DIR=$(mktemp -d "${TMPDIR:-/tmp}/velorbis-tmux-XXXXXX") || exit 1
    trap th_stop EXIT
    trap 'exit 1' INT TERM HUP
    # A UTF-8 character type for tmux and the shell; a prompt no test text
    # contains; no history or rc files.
    LC_ALL=C.UTF-8 th_tmux new-session -d -s th -x 80 -y 25 \
        "env -i PATH=\"$PATH\" HOME=\"$TH_DIR\" TERM=screen LC_ALL=C.UTF-8 PS1='th\$ ' ENV= sh" \
        || th_fail "tmux could not start"
    th_tmux set-option -g status off >/dev/null
    th_tmux set-option -g window-size manual >/dev/null 2>&1
    th_tmux resize-window -t th -x 80 -y 25 >/dev/null 2>&1
    th_wait_for 'th$'
}

th_capture() {
    th_tmux capture-pane -p -t th
}

th_expect_redraw_same() {
    th_drawn=$(th_tmux capture-pane -p -e -t th)
    th_resize 60 20
    th_wait_for "Please enlarge the terminal"
    th_resize 80 25
    th_wait_gone "Please enlarge the terminal"
    th_wait_for "$1"
    th_redrawn=$(th_tmux capture-pane -p -e -t th)
    [ "$th_drawn" = "$th_redrawn" ] || {
        printf 'as drawn:\n%s\nredrawn from the model:\n%s\n' "$th_drawn" "$th_redrawn"
        th_fail "the pane as drawn differs from the model"
    }
}

th_row() {
    th_capture | sed -n "${1}p"
}

th_fail() {
    echo "FAIL: $1" >&2
    echo "---- pane ----" >&2
    th_capture >&2
    echo "--------------" >&2
    exit 1
}

th_wait_for() {
    th_deadline=$(( $(date +%s) + TH_TIMEOUT ))
    while ! th_capture | grep -qF -- "$1"; do
        [ "$(date +%s)" -ge "$th_deadline" ] && th_fail "timed out waiting for: $1"
        sleep 0.05
    done
}

th_wait_gone() {
    th_deadline=$(( $(date +%s) + TH_TIMEOUT ))
    while th_capture | grep -qF -- "$1"; do
        [ "$(date +%s)" -ge "$th_deadline" ] && th_fail "still shown: $1"
        sleep 0.05
    done
}

th_expect_row() {
    th_row "$1" | grep -qF -- "$2" || th_fail "row $1 lacks: $2"
}

th_send() {
    th_tmux send-keys -t th "$@"
}

th_send_text() {
    th_tmux send-keys -t th -l -- "$1"
}

th_resize() {
    th_tmux resize-window -t th -x "$1" -y "$2"
}

th_run() {
    rm -f "$TH_DIR/status" "$TH_DIR/tty-before" "$TH_DIR/tty-after" "$TH_DIR/pid"
    # The command runs under a wrapper that records its pid (exec keeps it),
    # its status and the tty modes around it. The wrapper traps SIGINT rather
    # than ignoring it, so Ctrl-C still reaches the program with its default
    # meaning and the wrapper goes on to record the status.
    printf 'echo $$ > "%s/pid"\nexec %s\n' "$TH_DIR" "$1" > "$TH_DIR/command.sh"
    cat > "$TH_DIR/run.sh" <<TH_EOF
trap : INT
stty -g > "$TH_DIR/tty-before"
sh "$TH_DIR/command.sh"
echo \$? > "$TH_DIR/status.tmp"
stty -g > "$TH_DIR/tty-after"
mv "$TH_DIR/status.tmp" "$TH_DIR/status"
TH_EOF
    th_send_text "sh $TH_DIR/run.sh"
    th_send Enter
}

th_cursor() {
    th_tmux display-message -p -t th '#{cursor_x} #{cursor_y} #{cursor_flag}' \
        | awk '{ print $1 + 1, $2 + 1, $3 }'
}

th_program_pid() {
    th_deadline=$(( $(date +%s) + TH_TIMEOUT ))
    while [ ! -s "$TH_DIR/pid" ]; do
        [ "$(date +%s)" -ge "$th_deadline" ] && th_fail "program did not start"
        sleep 0.05
    done
    cat "$TH_DIR/pid"
}

th_wait_exit() {
    th_deadline=$(( $(date +%s) + TH_TIMEOUT ))
    while [ ! -f "$TH_DIR/status" ]; do
        [ "$(date +%s)" -ge "$th_deadline" ] && th_fail "program did not end"
        sleep 0.05
    done
    TH_STATUS=$(cat "$TH_DIR/status")
    if [ -n "$1" ] && [ "$TH_STATUS" != "$1" ]; then
        th_fail "exit status $TH_STATUS, expected $1"
    fi
}

th_expect_tty_restored() {
    cmp -s "$TH_DIR/tty-before" "$TH_DIR/tty-after" \
        || th_fail "terminal modes not restored: $(cat "$TH_DIR/tty-before") -> $(cat "$TH_DIR/tty-after")"
}
