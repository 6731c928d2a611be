# ombrix_plugin_host: the host declarations that plug-in code (framework,
# pixelops, gradients, effects) compiles against.
#
# By default that is hostapi/. With OMBRIX_HOST_SDK_DIR naming a folder that
# holds the host vendor's SDK as shipped (its Headers/ and Util/), plug-in
# code includes the SDK's own headers instead: include/host_sdk.h then
# includes a header written here, which includes each SDK header that
# declares one of the names below, and the SDK's suite-handler source is
# compiled in place of ours. The effect host, the tools and the tests keep
# using hostapi/.

# Records, suites and classes the plug-in code uses; the SDK headers that
# declare them are the ones included.
set(OMBRIX_HOST_SDK_NAMES
  PF_InData PF_OutData PF_ParamDef PF_EffectWorld PF_UtilCallbacks PF_InteractCallbacks
  PF_PreRenderExtra PF_SmartRenderExtra PF_ArbParamsExtra PF_EventExtra PF_CustomUIInfo
  PF_HandleSuite1 PF_Iterate8Suite1 PF_WorldSuite1 PF_Sampling8Suite1 PF_EffectUISuite1
  PF_ParamUtilsSuite1 PF_EffectCustomUISuite1
  AEGP_PFInterfaceSuite1 AEGP_LayerSuite7 AEGP_StreamSuite4 AEGP_DynamicStreamSuite4
  AEGP_IterateSuite1 AEGP_EffectSuite3 AEGP_UtilitySuite5 AEGP_MemorySuite1 AEGP_ProjSuite5
  DRAWBOT_DrawbotSuite1 DRAWBOT_SupplierSuite1 DRAWBOT_SurfaceSuite1 DRAWBOT_PathSuite1
  SPBasicSuite AEGP_SuiteHandler)

function(ombrix_find_host_sdk_headers sdk out_headers out_dirs out_sources)
  file(GLOB_RECURSE headers ${sdk}/Headers/*.h ${sdk}/Util/*.h)
  list(SORT headers)
  set(found)
  set(missing ${OMBRIX_HOST_SDK_NAMES})
  foreach(header ${headers})
    file(READ ${header} text)
    foreach(name ${missing})
      # A definition: "struct NAME {", "class NAME {", or "} NAME;" closing
      # a typedef.
      if(text MATCHES "(struct|class)[ \t]+${name}[ \t\r\n]*[{:]" OR
         text MATCHES "}[ \t]*${name}[ \t]*;")
        list(APPEND found ${header})
        list(REMOVE_ITEM missing ${name})
      endif()
    endforeach()
  endforeach()
  if(missing)
    message(FATAL_ERROR "OMBRIX_HOST_SDK_DIR: no header under ${sdk}/Headers or ${sdk}/Util "
                        "declares ${missing}")
  endif()
  list(REMOVE_DUPLICATES found)

  # Every folder that holds a header: the SDK's headers include each other
  # by bare name.
  set(dirs)
  foreach(header ${headers})
    get_filename_component(dir ${header} DIRECTORY)
    list(APPEND dirs ${dir})
  endforeach()
  list(REMOVE_DUPLICATES dirs)

  # The suite handler's out-of-line members.
  file(GLOB_RECURSE util_sources ${sdk}/Util/*.cpp)
  set(sources)
  foreach(source ${util_sources})
    file(READ ${source} text)
    if(text MATCHES "AEGP_SuiteHandler::AEGP_SuiteHandler")
      list(APPEND sources ${source})
    endif()
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "OMBRIX_HOST_SDK_DIR: no source under ${sdk}/Util defines the suite handler")
  endif()

  set(${out_headers} ${found} PARENT_SCOPE)
  set(${out_dirs} ${dirs} PARENT_SCOPE)
  set(${out_sources} ${sources} PARENT_SCOPE)
endfunction()

if(OMBRIX_HOST_SDK_DIR)
  get_filename_component(sdk ${OMBRIX_HOST_SDK_DIR} ABSOLUTE)
  ombrix_find_host_sdk_headers(${sdk} sdk_headers sdk_dirs sdk_sources)
  set(includes_header ${CMAKE_BINARY_DIR}/host_sdk/ombrix_host_sdk_includes.h)
  set(content "// Written by the build: the host SDK headers that plug-in code uses.\n#pragma once\n")
  foreach(header ${sdk_headers})
    get_filename_component(name ${header} NAME)
    string(APPEND content "#include \"${name}\"\n")
  endforeach()
  file(GENERATE OUTPUT ${includes_header} CONTENT "${content}")
  message(STATUS "Plug-ins built against the host SDK in ${sdk}")

  add_library(ombrix_plugin_host STATIC ${sdk_sources})
  set_target_properties(ombrix_plugin_host PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(ombrix_plugin_host PUBLIC ${sdk_dirs})
  target_compile_definitions(ombrix_plugin_host PUBLIC
    OMBRIX_HOST_SDK_INCLUDES="${includes_header}")
else()
  add_library(ombrix_plugin_host INTERFACE)
  target_link_libraries(ombrix_plugin_host INTERFACE ombrix_hostapi)
endif()
