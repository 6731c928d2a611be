# OpenCV's versions of our heavy stages, set beside a copy of the frame. A
# benchmark-only dependency: built when OpenCV is found (scripts/build-bench.sh
# installs it), never needed by the plug-ins or the tests.
find_package(OpenCV QUIET COMPONENTS core imgproc)
if(OpenCV_FOUND)
  add_executable(opencv_peers_bench ${CMAKE_CURRENT_LIST_DIR}/opencv_peers_bench.cpp)
  target_include_directories(opencv_peers_bench SYSTEM PRIVATE ${OpenCV_INCLUDE_DIRS})
  target_link_libraries(opencv_peers_bench PRIVATE ${OpenCV_LIBS} benchmark::benchmark)
else()
  message(STATUS "OpenCV not found: opencv_peers_bench is not built")
endif()
