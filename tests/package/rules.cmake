# The manual pages and the bash completion against the built programs. The
# package itself is built, installed and removed by package_install_test.sh,
# which CI runs as root (it changes the machine, so ctest leaves it alone).
find_program(VELORBIS_BASH bash REQUIRED)
if(TARGET velorbis)
  add_test(NAME package.manpage_options
           COMMAND "${VELORBIS_BASH}" "${CMAKE_CURRENT_LIST_DIR}/manpage_options_test.sh" "${VELORBIS_MAN_DIR}"
                   "$<TARGET_FILE:velorbis>" "$<TARGET_FILE:strdump>" "$<TARGET_FILE:strchart>")
  add_test(NAME package.completion
           COMMAND "${VELORBIS_BASH}" "${CMAKE_CURRENT_LIST_DIR}/completion_test.sh"
                   "${PROJECT_SOURCE_DIR}/doc/bash-completion" "$<TARGET_FILE:velorbis>"
                   "$<TARGET_FILE:strdump>" "$<TARGET_FILE:strchart>")
  set_tests_properties(package.manpage_options package.completion PROPERTIES TIMEOUT 60)
  set_tests_properties(package.completion PROPERTIES SKIP_RETURN_CODE 77)
endif()

# The package's change log must have an entry for the version it is built as.
add_test(NAME package.changelog_version
         COMMAND grep -q "^velorbis (${PROJECT_VERSION}) " "${PROJECT_SOURCE_DIR}/doc/changelog")
