# Fails when a source under astro/ includes anything but the C++ standard
# library, astro's own headers and SLEEF's: a quoted include must name
# "astro/...", an angle include must be a standard header (no extension, no
# folder), the compiler's own x86 intrinsics (immintrin.h: built into the
# toolchain, it links nothing) or sleef.h, the one library astro links (its
# deterministic elementary functions).
# Usage: cmake -DSOURCE_DIR=... -P check_astro_includes.cmake
file(GLOB _sources "${SOURCE_DIR}/astro/*.h" "${SOURCE_DIR}/astro/*.cpp")
if(NOT _sources)
  message(FATAL_ERROR "no sources under ${SOURCE_DIR}/astro")
endif()
set(_faults "")
foreach(_source ${_sources})
  file(STRINGS "${_source}" _includes REGEX "^[ \t]*#[ \t]*include")
  foreach(_line ${_includes})
    if(_line MATCHES "\"([^\"]*)\"")
      if(NOT CMAKE_MATCH_1 MATCHES "^astro/[A-Za-z0-9_]+\\.h$")
        list(APPEND _faults "${_source}: ${_line}")
      endif()
    elseif(_line MATCHES "<([^>]*)>")
      set(_header "${CMAKE_MATCH_1}")
      if(_header MATCHES "[./]" AND NOT _header STREQUAL "immintrin.h" AND NOT _header STREQUAL "sleef.h")
        list(APPEND _faults "${_source}: ${_line}")
      endif()
    else()
      list(APPEND _faults "${_source}: ${_line}")
    endif()
  endforeach()
endforeach()
if(_faults)
  list(JOIN _faults "\n" _text)
  message(FATAL_ERROR "astro/ must include only the standard library, SLEEF and astro's own headers:\n${_text}")
endif()
list(LENGTH _sources _count)
message(STATUS "astro/: ${_count} sources include only the standard library, SLEEF and astro/")
