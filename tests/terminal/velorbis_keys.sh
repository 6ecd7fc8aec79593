# velorbis_keys.sh - the key walks through velorbis that several real-terminal
# scripts share. Source it after tmux_harness.sh.
#
#   vk_start VELORBIS DATA_FOLDER   th_start, then velorbis run in VK_OUT (an
#                                   empty folder of the session) with its
#                                   theory files in DATA_FOLDER, up to the
#                                   title screen
#   vk_planet_form YEAR             from the title screen into the planet form,
#                                   the year typed and entered: the focus is on
#                                   the Sun's schedule
#   vk_quit                         from the main menu through "Quit program";
#                                   velorbis must end with status 0

VK_OUT=""

vk_start() {
    th_start
    VK_OUT=$TH_DIR/out
    mkdir -p "$VK_OUT"
    th_send_text "cd $VK_OUT"
    th_send Enter
    th_run "env VELORBIS_DATA=$2 $1"
    th_wait_for "Press any key to continue or Esc to stop"
}

vk_planet_form() {
    th_send Enter
    th_wait_for "Sun, moon and planets"
    th_send Enter
    th_wait_for "For the year"
    th_send_text "$1"
    th_send Enter
}

vk_quit() {
    th_wait_for "Quit program"
    th_send Tab Tab Tab Tab Tab Enter
    th_wait_exit 0
}
