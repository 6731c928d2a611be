# The gradient overlay's code that its tests and benchmarks share with the
# plug-in: the parameter table, the gradient styles and the fill job.
include_guard(GLOBAL)

set(_ombrix_gradientoverlay_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(ombrix_gradientoverlay_core STATIC
  ${_ombrix_gradientoverlay_dir}/gradientoverlay_params.cpp
  ${_ombrix_gradientoverlay_dir}/gradient_styles.cpp)
set_target_properties(ombrix_gradientoverlay_core PROPERTIES POSITION_INDEPENDENT_CODE ON)
# The fill's per-row loops: the channels' levels, the runs' positions and
# colours, and the fill rows, whose radial rows take square roots of sums of
# squares, never negative. The fill job's rows and the level table's
# building call them.
ombrix_optimised_sources(ombrix_gradientoverlay_core
  ${_ombrix_gradientoverlay_dir}/gradient_fill_job.cpp
  ${_ombrix_gradientoverlay_dir}/gradient_level_table.cpp)
ombrix_hot_loops(ombrix_gradientoverlay_core ${_ombrix_gradientoverlay_dir}/gradient_channel_levels.cpp
  ${_ombrix_gradientoverlay_dir}/gradient_run_colors.cpp
  ${_ombrix_gradientoverlay_dir}/gradient_run_positions.cpp TESTS gradientoverlay_fill_test)
ombrix_hot_loops(ombrix_gradientoverlay_core ${_ombrix_gradientoverlay_dir}/gradient_fill_rows.cpp
  NO_MATH_ERRNO TESTS gradientoverlay_fill_test)
target_include_directories(ombrix_gradientoverlay_core PUBLIC ${_ombrix_gradientoverlay_dir})
target_link_libraries(ombrix_gradientoverlay_core PUBLIC ombrix_gradients ombrix_framework)
