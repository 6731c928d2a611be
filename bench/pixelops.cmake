# Pixel-operation benchmarks over a 3840 x 2160 frame at each depth, beside
# the cost of copying the same frame once.
add_executable(pixelops_bench ${CMAKE_CURRENT_LIST_DIR}/pixelops_bench.cpp)
target_link_libraries(pixelops_bench PRIVATE ombrix_pixelops benchmark::benchmark)
