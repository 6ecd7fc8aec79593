# velorbis on a real terminal, driven through tmux (skipped without tmux).
find_program(VELORBIS_SHELL_SH sh)
add_test(NAME terminal.velorbis_menu
         COMMAND "${VELORBIS_SHELL_SH}" "${CMAKE_CURRENT_LIST_DIR}/velorbis_terminal_test.sh" "$<TARGET_FILE:velorbis>")
set_tests_properties(terminal.velorbis_menu PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)

# The installed data files are found beside a moved executable.
add_test(NAME shell.relocated_install
         COMMAND "${VELORBIS_SHELL_SH}" "${CMAKE_CURRENT_LIST_DIR}/relocated_install_test.sh"
                 "$<TARGET_FILE:velorbis>" "${PROJECT_SOURCE_DIR}/data")
set_tests_properties(shell.relocated_install PROPERTIES TIMEOUT 60)
