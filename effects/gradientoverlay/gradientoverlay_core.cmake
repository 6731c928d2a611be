# The gradient overlay's code that its tests and benchmarks share with the
# plug-in: the parameter table, the gradient styles and the fill job.
include_guard(GLOBAL)

set(_ombrix_gradientoverlay_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(ombrix_gradientoverlay_core STATIC
  ${_ombrix_gradientoverlay_dir}/gradientoverlay_params.cpp
  ${_ombrix_gradientoverlay_dir}/gradient_styles.cpp
  ${_ombrix_gradientoverlay_dir}/gradient_fill_job.cpp
  ${_ombrix_gradientoverlay_dir}/gradient_fill_rows.cpp
  ${_ombrix_gradientoverlay_dir}/gradient_level_table.cpp
  ${_ombrix_gradientoverlay_dir}/gradient_run_colors.cpp
  ${_ombrix_gradientoverlay_dir}/gradient_run_positions.cpp)
set_target_properties(ombrix_gradientoverlay_core PROPERTIES POSITION_INDEPENDENT_CODE ON)
# The fill's per-row loops are written for the vectoriser, mostly off at -O2.
set_source_files_properties(${_ombrix_gradientoverlay_dir}/gradient_fill_job.cpp
  ${_ombrix_gradientoverlay_dir}/gradient_fill_rows.cpp
  ${_ombrix_gradientoverlay_dir}/gradient_level_table.cpp
  ${_ombrix_gradientoverlay_dir}/gradient_run_colors.cpp
  ${_ombrix_gradientoverlay_dir}/gradient_run_positions.cpp PROPERTIES
  COMPILE_OPTIONS "$<$<AND:$<CXX_COMPILER_ID:GNU,Clang>,$<NOT:$<CONFIG:Debug>>>:-O3>")
target_include_directories(ombrix_gradientoverlay_core PUBLIC ${_ombrix_gradientoverlay_dir})
target_link_libraries(ombrix_gradientoverlay_core PUBLIC ombrix_gradients ombrix_framework)
# The radial rows take square roots of sums of squares, never negative: with
# errno left alone the roots are vector instructions (the values are the same).
set_property(SOURCE ${_ombrix_gradientoverlay_dir}/gradient_fill_rows.cpp APPEND PROPERTY
  COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU,Clang>:-fno-math-errno>")
