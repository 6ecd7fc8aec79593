# These tests start the velorbis executable itself, as a user's shell would:
# standard descriptors, file types and signals reach it from outside.
if(TARGET velorbis AND TARGET test_program)
  add_dependencies(test_program velorbis)
  target_compile_definitions(test_program PRIVATE VELORBIS_EXECUTABLE="$<TARGET_FILE:velorbis>")
endif()

# Limits a shell sets (address space, file size), outputs that take nothing
# and a signal mid-run, on the built executable. Address-space limits do not
# fit a sanitizer's shadow memory: the script leaves those cases out there.
find_program(VELORBIS_LIMITS_BASH bash)
if(TARGET velorbis AND VELORBIS_LIMITS_BASH)
  if(VELORBIS_SANITIZE OR VELORBIS_TSAN)
    set(_build_kind sanitized)
  else()
    set(_build_kind plain)
  endif()
  add_test(NAME program.limits_and_full_outputs
           COMMAND "${VELORBIS_LIMITS_BASH}" "${CMAKE_CURRENT_LIST_DIR}/limits_test.sh" "$<TARGET_FILE:velorbis>"
                   "${VELORBIS_SOURCE_DIR}" "${_build_kind}")
  set_tests_properties(program.limits_and_full_outputs PROPERTIES TIMEOUT 180)
endif()
