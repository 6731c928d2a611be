# The whole stroke render through the effect host's smart render over a
# 3840 x 2160 frame of the sample layer, beside one copy of the same frame
# measured in the same run.
if(TARGET hostemu AND TARGET OmbrixStroke)
  add_executable(stroke_render_bench ${CMAKE_CURRENT_LIST_DIR}/stroke_render_bench.cpp)
  target_link_libraries(stroke_render_bench PRIVATE hostemu benchmark::benchmark_main)
  target_compile_definitions(stroke_render_bench PRIVATE
    OMBRIX_STROKE_PLUGIN="$<TARGET_FILE:OmbrixStroke>")
  add_dependencies(stroke_render_bench OmbrixStroke)
endif()
