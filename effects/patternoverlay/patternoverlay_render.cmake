# The pattern overlay's parameter table, pattern source, transform and
# render body: a static library so that the plug-in and its tests share one
# build. The plug-in links it; its sources are not compiled in again.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/patternoverlay_reader.cmake)

set(_ombrix_patternoverlay_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(ombrix_patternoverlay_render STATIC
  ${_ombrix_patternoverlay_dir}/pattern_params.cpp
  ${_ombrix_patternoverlay_dir}/pattern_source.cpp
  ${_ombrix_patternoverlay_dir}/pattern_transform.cpp
  ${_ombrix_patternoverlay_dir}/pattern_render.cpp)
set_target_properties(ombrix_patternoverlay_render PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(ombrix_patternoverlay_render PUBLIC ${_ombrix_patternoverlay_dir})
target_link_libraries(ombrix_patternoverlay_render PUBLIC
  ombrix_transfer_compositing ombrix_patternoverlay_reader ombrix_pixelops ombrix_framework)
