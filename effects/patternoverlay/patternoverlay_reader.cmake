# The pattern preset file reader: plain code without host calls, shared by
# the plug-in, its tests and the fuzz target.
include_guard(GLOBAL)

add_library(ombrix_patternoverlay_reader STATIC ${CMAKE_CURRENT_LIST_DIR}/pat_reader.cpp)
set_target_properties(ombrix_patternoverlay_reader PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(ombrix_patternoverlay_reader PUBLIC ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(ombrix_patternoverlay_reader PUBLIC ombrix_presetfiles)
