# Drop shadow benchmarks over a 3840 x 2160 frame: the whole render through
# the effect host (8-bit and float, a soft shadow), the softness box filter's
# row pass alone, and a plain copy of the same frame in the same run.
include(${PROJECT_SOURCE_DIR}/effects/dropshadow/dropshadow_render.cmake)
if(TARGET hostemu AND TARGET OmbrixDropShadow)
  add_executable(dropshadow_bench ${CMAKE_CURRENT_LIST_DIR}/dropshadow_bench.cpp)
  target_link_libraries(dropshadow_bench PRIVATE ombrix_dropshadow_render hostemu
                        benchmark::benchmark)
  target_compile_definitions(dropshadow_bench PRIVATE
    OMBRIX_DROPSHADOW_PLUGIN="$<TARGET_FILE:OmbrixDropShadow>")
  add_dependencies(dropshadow_bench OmbrixDropShadow)
endif()
