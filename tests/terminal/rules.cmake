# Real-terminal tests: scripts drive programs in tmux at 80 x 25 through
# tmux_harness.sh. They skip (return code 77) where tmux is missing.
add_executable(console_demo "${CMAKE_CURRENT_LIST_DIR}/demo/ConsoleDemo.cpp")
target_link_libraries(console_demo PRIVATE velorbis_console)

find_program(VELORBIS_SH sh)
add_test(NAME terminal.console_demo
         COMMAND "${VELORBIS_SH}" "${CMAKE_CURRENT_LIST_DIR}/console_demo_test.sh" "$<TARGET_FILE:console_demo>")
set_tests_properties(terminal.console_demo PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
