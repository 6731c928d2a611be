# The stroke's render body with its settings and its Normal and Translucent
# pixel jobs: a static library so that the plug-in and its tests share one
# build. The plug-in links it; its sources are not compiled into the plug-in
# a second time.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/stroke_core.cmake)

set(_ombrix_stroke_render_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(ombrix_stroke_render STATIC
  ${_ombrix_stroke_render_dir}/stroke_settings.cpp
  ${_ombrix_stroke_render_dir}/stroke_job.cpp
  ${_ombrix_stroke_render_dir}/translucent_stroke_job.cpp
  ${_ombrix_stroke_render_dir}/stroke_prepare.cpp
  ${_ombrix_stroke_render_dir}/host_field_threads.cpp
  ${_ombrix_stroke_render_dir}/stroke_render.cpp)
set_target_properties(ombrix_stroke_render PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(ombrix_stroke_render PUBLIC ${_ombrix_stroke_render_dir})
target_link_libraries(ombrix_stroke_render PUBLIC
  ombrix_stroke_core ombrix_pixelops ombrix_gradients ombrix_framework)
