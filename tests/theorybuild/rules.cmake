# The data tool on small made-up dumps (no VSOP87 download needed).
if(TARGET theorybuild)
  add_test(NAME theorybuild.dumps
           COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/theorybuild_test.sh" $<TARGET_FILE:theorybuild>)
endif()
