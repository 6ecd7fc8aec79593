# The catalogue benchmark makes its file with the synthetic generator.
target_link_libraries(bench_catalogue PRIVATE velorbis_mpcgen ZLIB::ZLIB)
# The position benchmark takes its orbits from the synthetic generator.
target_link_libraries(bench_catalogue_run PRIVATE velorbis_mpcgen)
# The chart bench draws with strchart's own library.
target_link_libraries(bench_strchart PRIVATE velorbis_strchart)
