# ombrix_plugin_host: the host declarations that plug-in code (framework,
# pixelops, gradients, effects, include) compiles against.
#
# By default that is hostapi/. With OMBRIX_HOST_SDK_DIR naming a folder that
# holds the host vendor's SDK as shipped (its Headers/ and Util/), plug-in
# code includes the SDK's own entry headers instead: include/host_sdk.h then
# includes a header written here that includes them, every folder under
# Headers/ and Util/ is on the include path (the SDK's headers include each
# other by bare name), and the SDK's suite-handler source is compiled in
# place of ours. The effect host, the tools and the tests keep using
# hostapi/.

# The SDK's entry headers: the public interface a plug-in built on the SDK
# includes, in this order. The SDK's headers of older suite versions are
# reached through these and refuse to be included on their own.
set(OMBRIX_HOST_SDK_HEADERS
  AE_Effect.h AE_EffectCB.h AE_EffectCBSuites.h AE_EffectSuites.h AE_EffectUI.h
  AE_GeneralPlug.h SPBasic.h DrawbotSuite.h AEGP_SuiteHandler.h)
set(OMBRIX_HOST_SDK_SOURCE AEGP_SuiteHandler.cpp)

if(OMBRIX_HOST_SDK_DIR)
  get_filename_component(sdk ${OMBRIX_HOST_SDK_DIR} ABSOLUTE)
  if(NOT IS_DIRECTORY ${sdk}/Headers OR NOT IS_DIRECTORY ${sdk}/Util)
    message(FATAL_ERROR "OMBRIX_HOST_SDK_DIR: ${sdk} has no Headers/ and Util/ folders")
  endif()

  # Every folder under Headers/ and Util/, the two themselves first.
  file(GLOB_RECURSE entries LIST_DIRECTORIES true ${sdk}/Headers/* ${sdk}/Util/*)
  set(sdk_dirs ${sdk}/Headers ${sdk}/Util)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${entry})
      list(APPEND sdk_dirs ${entry})
    endif()
  endforeach()
  list(SORT entries)

  # Each entry header and the suite-handler source, by name.
  set(missing)
  foreach(name ${OMBRIX_HOST_SDK_HEADERS} ${OMBRIX_HOST_SDK_SOURCE})
    set(found_${name})
    foreach(entry ${entries})
      get_filename_component(entry_name ${entry} NAME)
      if(entry_name STREQUAL name AND NOT IS_DIRECTORY ${entry})
        set(found_${name} ${entry})
        break()
      endif()
    endforeach()
    if(NOT found_${name})
      list(APPEND missing ${name})
    endif()
  endforeach()
  if(missing)
    message(FATAL_ERROR "OMBRIX_HOST_SDK_DIR: no ${missing} under ${sdk}/Headers or ${sdk}/Util")
  endif()

  set(includes_header ${CMAKE_BINARY_DIR}/host_sdk/ombrix_host_sdk_includes.h)
  set(content "// Written by the build: the host SDK's entry headers.\n#pragma once\n")
  foreach(name ${OMBRIX_HOST_SDK_HEADERS})
    string(APPEND content "#include \"${name}\"\n")
  endforeach()
  file(GENERATE OUTPUT ${includes_header} CONTENT "${content}")
  message(STATUS "Plug-ins built against the host SDK in ${sdk}")

  add_library(ombrix_plugin_host STATIC ${found_${OMBRIX_HOST_SDK_SOURCE}})
  set_target_properties(ombrix_plugin_host PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(ombrix_plugin_host PUBLIC ${sdk_dirs})
  target_compile_definitions(ombrix_plugin_host PUBLIC
    OMBRIX_HOST_SDK_INCLUDES="${includes_header}")
  # The SDK tells the platform from _WINDOWS, _MSC_VER or WINDOWS. MSVC
  # defines _MSC_VER itself; another compiler for Windows (MinGW-w64) is
  # told, as Visual Studio projects do.
  if(CMAKE_SYSTEM_NAME STREQUAL "Windows" AND NOT MSVC)
    target_compile_definitions(ombrix_plugin_host PUBLIC _WINDOWS)
  endif()
else()
  add_library(ombrix_plugin_host INTERFACE)
  target_link_libraries(ombrix_plugin_host INTERFACE ombrix_hostapi)
endif()
