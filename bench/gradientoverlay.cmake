# Gradient overlay benchmarks: the gradient fill over a 3840 x 2160 frame,
# beside a copy of the same frame measured in the same run.
include(${PROJECT_SOURCE_DIR}/effects/gradientoverlay/gradientoverlay_core.cmake)
add_executable(gradientoverlay_bench ${CMAKE_CURRENT_LIST_DIR}/gradientoverlay_bench.cpp)
target_link_libraries(gradientoverlay_bench PRIVATE ombrix_gradientoverlay_core benchmark::benchmark_main)
