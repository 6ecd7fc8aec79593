# The elementary functions are measured against quad precision where the
# compiler has it (libquadmath, part of GCC on x86-64).
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  target_link_libraries(test_astro PRIVATE quadmath)
endif()
