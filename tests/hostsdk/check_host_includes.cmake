# Plug-in code reaches the host only through include/host_sdk.h, so that the
# same code compiles against hostapi/ and against the vendor's SDK. This
# script lists every other include of a host header in the plug-in folders
# of ROOT and fails when there is one.
#   cmake -DROOT=<tree> -DHOSTAPI=<hostapi folder> -P check_host_includes.cmake
# A host header is one of hostapi/'s, one of the SDK's entry headers or
# their older-suite companions, or anything under a hostapi/ path; names
# are compared without case, as Windows finds files.
cmake_minimum_required(VERSION 3.25)

set(host_names
  AE_Effect.h AE_EffectCB.h AE_EffectCBSuites.h AE_EffectSuites.h AE_EffectSuitesOld.h
  AE_EffectUI.h AE_GeneralPlug.h AE_GeneralPlugOld.h SPBasic.h SPConfig.h DrawbotSuite.h
  AEGP_SuiteHandler.h)
file(GLOB hostapi_headers ${HOSTAPI}/*.h)
foreach(header ${hostapi_headers})
  get_filename_component(name ${header} NAME)
  list(APPEND host_names ${name})
endforeach()
list(TRANSFORM host_names TOLOWER)

set(found 0)
foreach(dir framework pixelops gradients effects include)
  file(GLOB_RECURSE sources ${ROOT}/${dir}/*)
  list(SORT sources)
  foreach(source ${sources})
    file(RELATIVE_PATH relative ${ROOT} ${source})
    if(relative STREQUAL "include/host_sdk.h")
      continue()
    endif()
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
      if(NOT line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
        continue()
      endif()
      set(target ${CMAKE_MATCH_1})
      string(TOLOWER ${target} lower)
      get_filename_component(name ${lower} NAME)
      list(FIND host_names ${name} index)
      if(index GREATER -1 OR lower MATCHES "(^|/)hostapi/")
        message("${relative}: includes ${target}; plug-in code includes the host through host_sdk.h")
        math(EXPR found "${found} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

message("found ${found} includes of host headers outside include/host_sdk.h")
if(found GREATER 0)
  message(FATAL_ERROR "plug-in code includes host headers other than through include/host_sdk.h")
endif()
