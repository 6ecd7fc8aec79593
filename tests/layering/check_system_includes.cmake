# Fails when a source under system/ includes a header of the program outside
# system/: the host layer is used by the terminal, the runs and the tools,
# and must pull none of them in. Angle includes (the C++ and POSIX headers)
# are free.
# Usage: cmake -DSOURCE_DIR=... -P check_system_includes.cmake
file(GLOB _sources "${SOURCE_DIR}/system/*.h" "${SOURCE_DIR}/system/*.cpp")
if(NOT _sources)
  message(FATAL_ERROR "no sources under ${SOURCE_DIR}/system")
endif()
set(_faults "")
foreach(_source ${_sources})
  file(STRINGS "${_source}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(_line ${_includes})
    if(_line MATCHES "\"([^\"]*)\"" AND NOT CMAKE_MATCH_1 MATCHES "^system/[A-Za-z0-9_]+\\.h$")
      list(APPEND _faults "${_source}: ${_line}")
    endif()
  endforeach()
endforeach()
if(_faults)
  list(JOIN _faults "\n" _text)
  message(FATAL_ERROR "system/ must include only its own headers of the program:\n${_text}")
endif()
list(LENGTH _sources _count)
message(STATUS "system/: ${_count} sources include nothing of the program outside system/")
