# The gradient overlay's render body, which composites through the overlays'
# shared transfer-mode library.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/gradientoverlay_core.cmake)

add_library(ombrix_gradientoverlay_render STATIC
  ${CMAKE_CURRENT_LIST_DIR}/gradientoverlay_render.cpp)
set_target_properties(ombrix_gradientoverlay_render PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(ombrix_gradientoverlay_render PUBLIC
  ombrix_gradientoverlay_core ombrix_transfer_compositing)
