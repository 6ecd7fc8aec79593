# The tool tests link the tools' own libraries, parse the charts with expat
# and run the built programs.
find_package(EXPAT REQUIRED)
target_link_libraries(test_tools PRIVATE velorbis_strread velorbis_strdump velorbis_strchart EXPAT::EXPAT)
add_dependencies(test_tools strdump strchart)
