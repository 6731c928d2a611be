# The drop shadow's parameters, handlers, settings, softness blur, pixel jobs
# and render body: a static library so that the plug-in, its tests and its
# benchmark share one build. The plug-in links it; its sources are not
# compiled into the plug-in a second time.
include_guard(GLOBAL)

set(_ombrix_dropshadow_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(ombrix_dropshadow_render STATIC
  ${_ombrix_dropshadow_dir}/dropshadow_params.cpp
  ${_ombrix_dropshadow_dir}/dropshadow_handlers_setup.cpp
  ${_ombrix_dropshadow_dir}/dropshadow_handlers_ui.cpp
  ${_ombrix_dropshadow_dir}/shadow_prepare.cpp
  ${_ombrix_dropshadow_dir}/shadow_render.cpp)
set_target_properties(ombrix_dropshadow_render PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(ombrix_dropshadow_render PUBLIC ${_ombrix_dropshadow_dir})
target_link_libraries(ombrix_dropshadow_render PUBLIC ombrix_pixelops ombrix_framework)
# The blur's running sums and windows (they vectorise across the four
# channels at -O3) and its alpha writes; the blur's passes and the pixel
# jobs' rows that call them. A row's filter sets up its window once, out of
# line.
ombrix_hot_loops(ombrix_dropshadow_render ${_ombrix_dropshadow_dir}/blur_window_rows.cpp
  ${_ombrix_dropshadow_dir}/blur_alpha_rows.cpp TESTS dropshadow_blur_test
  CALLS_OUT "^_ZN6Ombrix10DropShadow9BoxWindowC")
ombrix_optimised_sources(ombrix_dropshadow_render ${_ombrix_dropshadow_dir}/softness_blur.cpp
  ${_ombrix_dropshadow_dir}/blur_columns.cpp ${_ombrix_dropshadow_dir}/blur_stream.cpp
  ${_ombrix_dropshadow_dir}/shadow_job.cpp)
