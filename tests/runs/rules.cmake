# The default planet run in a real terminal (tmux); skipped without tmux.
if(TARGET velorbis)
  find_program(VELORBIS_RUNS_SH sh)
  add_test(NAME runs.planet_run_terminal
           COMMAND "${VELORBIS_RUNS_SH}" "${CMAKE_CURRENT_LIST_DIR}/planet_run_terminal_test.sh"
                   "$<TARGET_FILE:velorbis>" "${VELORBIS_SOURCE_DIR}")
  set_tests_properties(runs.planet_run_terminal PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
