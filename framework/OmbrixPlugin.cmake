# ombrix_add_plugin(<target>
#     IDENTITY_HEADER <header naming the plug-in and its flag words>
#     IDENTITY <C++ name of the PluginIdentity constant in that header>
#     SOURCES <sources> [LIBRARIES <libraries>] [OUTPUT_DIRECTORY <dir>]
#     [EXPORTS_MAP <linker version script, for test plug-ins only>])
#
# Builds <target>.aex: a shared library exporting exactly EntryPointFunc and
# OPluginInfo, carrying its property list resource in the ELF section
# ".pipl". The resource bytes are written at build time by a generator
# compiled with the same identity header the plug-in's description uses.
set(OMBRIX_EXPORTS_MAP ${CMAKE_CURRENT_LIST_DIR}/plugin_exports.map CACHE INTERNAL "")

function(ombrix_add_plugin target)
  cmake_parse_arguments(P "" "IDENTITY_HEADER;IDENTITY;OUTPUT_DIRECTORY;EXPORTS_MAP" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT P_OUTPUT_DIRECTORY)
    set(P_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/plugins)
  endif()
  if(NOT P_EXPORTS_MAP)
    set(P_EXPORTS_MAP ${OMBRIX_EXPORTS_MAP})
  endif()

  set(generator ${target}_pipl)
  add_executable(${generator} ${OMBRIX_PIPL_DIR}/pipl_main.cpp)
  target_link_libraries(${generator} PRIVATE ombrix_pipl_writer ombrix_hostapi)
  target_compile_definitions(${generator} PRIVATE
    OMBRIX_PIPL_IDENTITY_HEADER="${P_IDENTITY_HEADER}"
    OMBRIX_PIPL_IDENTITY=${P_IDENTITY})

  set(resource ${CMAKE_CURRENT_BINARY_DIR}/${target}.pipl)
  add_custom_command(OUTPUT ${resource}
    COMMAND ${generator} ${resource}
    DEPENDS ${generator}
    COMMENT "Writing the property list resource of ${target}"
    VERBATIM)

  # Linux packaging: the resource goes into its own ELF section.
  set(embed ${CMAKE_CURRENT_BINARY_DIR}/${target}_pipl_section.cpp)
  file(GENERATE OUTPUT ${embed} CONTENT
"// Generated: places the property list resource in the section \".pipl\".
__asm__(\".pushsection .pipl,\\\"a\\\",@progbits\\n\"
        \".incbin \\\"${resource}\\\"\\n\"
        \".popsection\\n\");
")
  set_source_files_properties(${embed} PROPERTIES GENERATED TRUE OBJECT_DEPENDS ${resource})

  add_library(${target} SHARED ${P_SOURCES} ${embed})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX ".aex"
    LIBRARY_OUTPUT_DIRECTORY ${P_OUTPUT_DIRECTORY}
    LINK_DEPENDS ${P_EXPORTS_MAP})
  target_link_libraries(${target} PRIVATE ${P_LIBRARIES} ombrix_framework)
  target_link_options(${target} PRIVATE "LINKER:--version-script=${P_EXPORTS_MAP}")
  if(NOT OMBRIX_SANITIZE AND NOT OMBRIX_FUZZ)
    target_link_options(${target} PRIVATE "LINKER:--no-undefined")
  endif()
  add_custom_target(${target}_resource DEPENDS ${resource})
  add_dependencies(${target} ${target}_resource)
endfunction()

# ombrix_add_effect(<target> <prefix> <identity>)
#
# One of the four plug-ins, from the calling folder: every source in it, the
# identity header <prefix>_identity.h, and each library that a file
# <prefix>_<part>.cmake there defines as ombrix_<prefix>_<part>. A library's
# sources are linked through it, not compiled into the plug-in again.
function(ombrix_add_effect target prefix identity)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${prefix}_*.cmake)
  list(SORT parts)
  set(libraries)
  foreach(part ${parts})
    include(${part})
    get_filename_component(part_name ${part} NAME_WE)
    set(library ombrix_${part_name})
    get_target_property(library_sources ${library} SOURCES)
    foreach(source ${library_sources})
      get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(REMOVE_ITEM sources ${source})
    endforeach()
    list(APPEND libraries ${library})
  endforeach()

  ombrix_add_plugin(${target}
    IDENTITY_HEADER ${CMAKE_CURRENT_SOURCE_DIR}/${prefix}_identity.h
    IDENTITY ${identity}
    SOURCES ${sources}
    LIBRARIES ${libraries})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
