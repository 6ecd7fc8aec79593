# The tool tests link the tools' own libraries, parse the charts with expat
# and run the built programs.
find_package(EXPAT REQUIRED)
target_link_libraries(test_tools PRIVATE velorbis_strread velorbis_strdump velorbis_strchart EXPAT::EXPAT)
# The chart tests run scripted velorbis runs for real position files.
add_dependencies(test_tools strdump strchart velorbis)

# Fuzzing target, built only on request with clang:
#   CXX=clang++ CC=clang cmake -S . -B build-fuzz -DVELORBIS_FUZZ=ON && cmake --build build-fuzz --target fuzz_strtools
option(VELORBIS_FUZZ "Build the libFuzzer target for the STR tools (clang only)" OFF)
if(VELORBIS_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VELORBIS_FUZZ needs clang")
  endif()
  add_executable(fuzz_strtools "${CMAKE_CURRENT_LIST_DIR}/fuzz/StrToolsFuzz.cpp")
  target_compile_options(fuzz_strtools PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(fuzz_strtools PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_strtools PRIVATE velorbis_strdump velorbis_strchart EXPAT::EXPAT)
  # Coverage feedback must reach the code under test, not just the target.
  foreach(_lib velorbis_strread velorbis_strdump velorbis_strchart velorbis_chartdraw velorbis_sexagesimal velorbis_codepage437)
    target_compile_options(${_lib} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
endif()

# The tools' programs must not load the terminal library: what the build's
# link graph promises, the dynamic loader confirms.
foreach(_tool strdump strchart)
  if(TARGET ${_tool})
    add_test(NAME tools.${_tool}_links_no_ncurses
             COMMAND sh -c "ldd \"$1\" >/dev/null || exit 1; ! ldd \"$1\" | grep -i ncurses" sh "$<TARGET_FILE:${_tool}>")
  endif()
endforeach()
