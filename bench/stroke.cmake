# Stroke benchmarks over a 3840 x 2160 shapes frame, beside a copy of the
# same frame measured in the same run.
include(${PROJECT_SOURCE_DIR}/effects/stroke/stroke_core.cmake)
add_executable(stroke_bench ${CMAKE_CURRENT_LIST_DIR}/stroke_distance_bench.cpp)
target_link_libraries(stroke_bench PRIVATE ombrix_stroke_core benchmark::benchmark)
