# The catalogue benchmark makes its file with the synthetic generator.
target_link_libraries(bench_catalogue PRIVATE velorbis_mpcgen ZLIB::ZLIB)
# The position benchmark takes its orbits from the synthetic generator.
target_link_libraries(bench_catalogue_run PRIVATE velorbis_mpcgen)
# The chart bench draws with strchart's own library.
target_link_libraries(bench_strchart PRIVATE velorbis_strchart)
# Its peak-memory cases run the velorbis executable itself, as a user does.
if(TARGET velorbis)
  add_dependencies(bench_catalogue velorbis)
  target_compile_definitions(bench_catalogue PRIVATE VELORBIS_EXECUTABLE="$<TARGET_FILE:velorbis>")
endif()
# The tonight benchmark runs the built program as a user does, over a file
# of the synthetic generator's.
target_link_libraries(bench_tonight PRIVATE velorbis_mpcgen ZLIB::ZLIB)
target_compile_definitions(bench_tonight PRIVATE VELORBIS_BINARY="$<TARGET_FILE:velorbis>")
add_dependencies(bench_tonight velorbis)
