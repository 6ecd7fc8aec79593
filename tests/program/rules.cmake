# These tests start the velorbis executable itself, as a user's shell would:
# standard descriptors, file types and signals reach it from outside.
if(TARGET velorbis AND TARGET test_program)
  add_dependencies(test_program velorbis)
  target_compile_definitions(test_program PRIVATE VELORBIS_EXECUTABLE="$<TARGET_FILE:velorbis>")
endif()
