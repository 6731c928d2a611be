# The effect host's transfer modes, in runs and pixel by pixel, beside a copy
# of the frame measured in the same run.
if(TARGET hostemu)
  add_executable(transfer_modes_bench ${CMAKE_CURRENT_LIST_DIR}/transfer_modes_bench.cpp)
  target_include_directories(transfer_modes_bench PRIVATE ${PROJECT_SOURCE_DIR}/hostemu/src)
  target_link_libraries(transfer_modes_bench PRIVATE hostemu benchmark::benchmark)
endif()
