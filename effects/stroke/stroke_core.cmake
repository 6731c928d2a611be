# The stroke's code that needs no host: the chamfer distance field and the
# parameter table. A static library so that the plug-in, its tests and its
# benchmarks share one build.
include_guard(GLOBAL)

set(_ombrix_stroke_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(ombrix_stroke_core STATIC ${_ombrix_stroke_dir}/stroke_params.cpp
  ${_ombrix_stroke_dir}/distance_field.cpp ${_ombrix_stroke_dir}/constant_stroke.cpp)
target_include_directories(ombrix_stroke_core PUBLIC ${_ombrix_stroke_dir})
# The alpha bounding box comes from the framework.
target_link_libraries(ombrix_stroke_core PUBLIC ombrix_framework)
# The chamfer transform's row walks and the constant stroke's rows. The
# transform's row loops only become vector code once the small mask loops
# inside them are unrolled, which GCC and Clang do at -O3, not at the -O2 of
# RelWithDebInfo (there the field takes about three times as long). The
# transform frees its tile schedule once, out of line.
ombrix_hot_loops(ombrix_stroke_core ${_ombrix_stroke_dir}/constant_stroke_row.cpp
  ${_ombrix_stroke_dir}/chamfer_transform.cpp TESTS stroke_distance_field_test stroke_kernels_test
  CALLS_OUT "^_ZN6Ombrix14WavefrontTilesD")
