# The layers' rules that the compiler cannot see.
add_test(NAME layering.astro_includes
         COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${VELORBIS_SOURCE_DIR}"
                 -P "${CMAKE_CURRENT_LIST_DIR}/check_astro_includes.cmake")
add_test(NAME layering.system_includes
         COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${VELORBIS_SOURCE_DIR}"
                 -P "${CMAKE_CURRENT_LIST_DIR}/check_system_includes.cmake")
