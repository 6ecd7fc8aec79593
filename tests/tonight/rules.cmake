# The recorded PyEphem nights are what PyEphem gives: where /usr/bin/python3
# has the ephem module (Debian's python3-ephem), the recorder runs again and
# its output must equal the committed table; elsewhere the test is skipped.
find_program(VELORBIS_SH sh)
add_test(NAME tonight.pyephem_nights
         COMMAND "${VELORBIS_SH}" -c "if ! /usr/bin/python3 -c 'import ephem' 2>/dev/null; then echo 'SKIP: no PyEphem for /usr/bin/python3'; exit 77; fi; /usr/bin/python3 \"$0\" | diff -u \"$1\" -"
                 "${CMAKE_CURRENT_LIST_DIR}/record_pyephem_nights.py" "${CMAKE_CURRENT_LIST_DIR}/PyEphemNights.inc")
set_tests_properties(tonight.pyephem_nights PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
# The catalogue tests read catalogues made by the synthetic generator.
target_link_libraries(test_tonight PRIVATE velorbis_mpcgen ZLIB::ZLIB)
# The plot is read back with expat.
find_package(EXPAT REQUIRED)
target_link_libraries(test_tonight PRIVATE EXPAT::EXPAT)
# velorbis starts without any renderer: librsvg, cairo and what they bring
# are loaded only to draw a PNG, from the module beside it.
add_test(NAME tonight.velorbis_loads_no_renderer
         COMMAND sh -c "ldd \"$1\" >/dev/null || exit 1; ! ldd \"$1\" | grep -Ei 'rsvg|cairo|glib|icu'; test -f \"$2\""
                 sh "$<TARGET_FILE:velorbis>" "$<TARGET_FILE:velorbis_render>")
add_dependencies(test_tonight velorbis velorbis_render)
# The page of a night's charts renders in a real browser (headless Chromium,
# Debian's chromium), as the README's picture of it was made; skipped where
# there is none.
add_test(NAME tonight.index_in_chromium
         COMMAND sh -c "out=$(mktemp /tmp/velorbis-index-XXXXXX.png) && sh \"$0\" \"$1\" \"$2\" \"$out\"; status=$?; if [ $status -eq 0 ]; then size=$(wc -c < \"$out\"); rm -f \"$out\"; [ \"$size\" -gt 50000 ] || { echo \"a page of $size bytes\"; exit 1; }; else rm -f \"$out\"; fi; exit $status"
                 "${PROJECT_SOURCE_DIR}/doc/tonight-index-picture.sh" "$<TARGET_FILE:velorbis>" "${PROJECT_SOURCE_DIR}")
set_tests_properties(tonight.index_in_chromium PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
# A list that cannot reach standard output (a full disc behind it) is a
# failure, and the plot and the charts are then not named either.
add_test(NAME tonight.full_standard_output_writes_nothing
         COMMAND sh -c "work=$(mktemp -d /tmp/velorbis-full-XXXXXX) && cd \"$work\" && VELORBIS_DATA=\"$1/data\" \"$0\" tonight --site 52.52,13.405 --date 2024-10-14 --plot night.svg --charts night > /dev/full 2> err; status=$?; left=$(ls -A | grep -v '^err$'); grep -q 'the list could not be written to standard output; nothing was written' err; said=$?; cd / && rm -rf \"$work\"; [ $status -eq 1 ] && [ -z \"$left\" ] && [ $said -eq 0 ]"
                 "$<TARGET_FILE:velorbis>" "${PROJECT_SOURCE_DIR}")
