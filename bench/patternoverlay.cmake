# The pattern overlay tiling a 3840 x 2160 frame through the effect host,
# beside a copy of the same frame measured in the same run.
if(TARGET hostemu AND TARGET OmbrixPatternOverlay)
  add_executable(patternoverlay_bench ${CMAKE_CURRENT_LIST_DIR}/patternoverlay_bench.cpp)
  target_link_libraries(patternoverlay_bench PRIVATE hostemu benchmark::benchmark)
  target_compile_definitions(patternoverlay_bench PRIVATE
    OMBRIX_PATTERNOVERLAY_PLUGIN="$<TARGET_FILE:OmbrixPatternOverlay>")
  add_dependencies(patternoverlay_bench OmbrixPatternOverlay)
endif()
