# Compositing through the host's transfer modes: blend mode to transfer mode,
# the blending-mode popups, and the composite calls. The gradient overlay
# links it too, so it is a library of its own.
include_guard(GLOBAL)

add_library(ombrix_patternoverlay_compositing STATIC
  ${CMAKE_CURRENT_LIST_DIR}/transfer_compositing.cpp)
set_target_properties(ombrix_patternoverlay_compositing PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(ombrix_patternoverlay_compositing PUBLIC ombrix_framework)
