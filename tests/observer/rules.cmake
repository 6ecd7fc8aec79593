# The recorded PyEphem table is what PyEphem gives: where /usr/bin/python3
# has the ephem module (Debian's python3-ephem), the recorder runs again and
# its output must equal the committed table; elsewhere the test is skipped.
find_program(VELORBIS_SH sh)
add_test(NAME observer.pyephem_table
         COMMAND "${VELORBIS_SH}" -c "if ! /usr/bin/python3 -c 'import ephem' 2>/dev/null; then echo 'SKIP: no PyEphem for /usr/bin/python3'; exit 77; fi; /usr/bin/python3 \"$0\" | diff -u \"$1\" -"
                 "${CMAKE_CURRENT_LIST_DIR}/record_pyephem.py" "${CMAKE_CURRENT_LIST_DIR}/PyEphemReference.inc")
set_tests_properties(observer.pyephem_table PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)

# The runs' files are read back as the tools read them: each record's instant.
target_link_libraries(test_observer PRIVATE velorbis_strread)
