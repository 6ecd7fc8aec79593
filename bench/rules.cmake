# The chart bench draws with strchart's own library.
target_link_libraries(bench_strchart PRIVATE velorbis_strchart)
