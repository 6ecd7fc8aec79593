# Scripted runs compared with their recorded outcomes (files, listing, exit
# status and messages), and the values of every record.
if(TARGET velorbis AND TARGET strdump)
  find_program(VELORBIS_REFERENCE_SH sh)
  add_test(NAME reference.scripted_runs
           COMMAND "${VELORBIS_REFERENCE_SH}" "${CMAKE_CURRENT_LIST_DIR}/reference_runs.sh"
                   "$<TARGET_FILE:velorbis>" "$<TARGET_FILE:strdump>" "${VELORBIS_SOURCE_DIR}"
                   "${CMAKE_CURRENT_LIST_DIR}")
  set_tests_properties(reference.scripted_runs PROPERTIES TIMEOUT 120)
endif()
