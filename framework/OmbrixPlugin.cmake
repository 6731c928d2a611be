# ombrix_add_plugin(<target>
#     IDENTITY_HEADER <header naming the plug-in and its flag words>
#     IDENTITY <C++ name of the PluginIdentity constant in that header>
#     SOURCES <sources> [LIBRARIES <libraries>] [OUTPUT_DIRECTORY <dir>]
#     [EXPORTS_MAP <linker version script, for test plug-ins only>])
#
# Builds <target>.aex exporting exactly EntryPointFunc and OPluginInfo (or
# the names of EXPORTS_MAP) and carrying its property list resource. The
# resource bytes are written at build time by a generator compiled with the
# same identity header the plug-in's description uses.
set(OMBRIX_EXPORTS_MAP ${CMAKE_CURRENT_LIST_DIR}/plugin_exports.map CACHE INTERNAL "")
set(OMBRIX_NATIVE_PIPL_DIR ${CMAKE_BINARY_DIR}/native-pipl CACHE INTERNAL "")

# Builds <target>.aex: on Linux a shared library with its property list
# resource in the ELF section ".pipl"; on Windows a DLL with it as the
# resource "PIPL" 16000 (language 1033). The exports are the global names of
# the linker version script, on Windows through a module definition file
# made from it.
function(ombrix_add_plugin target)
  cmake_parse_arguments(P "" "IDENTITY_HEADER;IDENTITY;OUTPUT_DIRECTORY;EXPORTS_MAP" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT P_OUTPUT_DIRECTORY)
    set(P_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/plugins)
  endif()
  if(NOT P_EXPORTS_MAP)
    set(P_EXPORTS_MAP ${OMBRIX_EXPORTS_MAP})
  endif()

  if(WIN32)
    add_library(${target} MODULE ${P_SOURCES})
  else()
    add_library(${target} SHARED ${P_SOURCES})
  endif()
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX ".aex"
    LIBRARY_OUTPUT_DIRECTORY ${P_OUTPUT_DIRECTORY}
    RUNTIME_OUTPUT_DIRECTORY ${P_OUTPUT_DIRECTORY}
    LINK_DEPENDS ${P_EXPORTS_MAP})
  target_link_libraries(${target} PRIVATE ${P_LIBRARIES} ombrix_framework)
  ombrix_add_pipl(${target} ${P_IDENTITY_HEADER} ${P_IDENTITY})
  ombrix_limit_exports(${target} ${P_EXPORTS_MAP})
  # GNU linkers allow undefined names in a shared library unless told not to;
  # MSVC's linker never does.
  if(NOT MSVC AND NOT OMBRIX_SANITIZE AND NOT OMBRIX_FUZZ)
    target_link_options(${target} PRIVATE "LINKER:--no-undefined")
  endif()
endfunction()

# ombrix_add_pipl(<target> <identity header> <identity>)
#
# Writes the property list resource of a module from its identity at build
# time and puts it into the module.
function(ombrix_add_pipl target header identity)
  set(resource ${CMAKE_CURRENT_BINARY_DIR}/${target}.pipl)
  ombrix_pipl_generator(${target} ${header} ${identity} generator generator_target)
  add_custom_command(OUTPUT ${resource}
    COMMAND ${generator} ${resource}
    DEPENDS ${generator_target}
    COMMENT "Writing the property list resource of ${target}"
    VERBATIM)
  ombrix_attach_pipl(${target} ${resource})
  add_custom_target(${target}_resource DEPENDS ${resource})
  add_dependencies(${target} ${target}_resource)
endfunction()

# ombrix_pipl_generator(<plug-in> <identity header> <identity> <command var> <dependency var>)
#
# The program that writes a plug-in's property list, built for the build
# machine. In a native build it is a target of this build; in a cross build
# it comes from a small native build of its own (see
# ombrix_add_native_pipl_generators), since it must run here.
function(ombrix_pipl_generator plugin header identity command_var depends_var)
  set(name ${plugin}_pipl)
  if(CMAKE_CROSSCOMPILING)
    set_property(GLOBAL APPEND PROPERTY OMBRIX_NATIVE_PIPL_GENERATORS "${name}|${header}|${identity}")
    set(${command_var} ${OMBRIX_NATIVE_PIPL_DIR}/${name} PARENT_SCOPE)
    set(${depends_var} ombrix_native_pipl_generators ${OMBRIX_NATIVE_PIPL_DIR}/${name} PARENT_SCOPE)
    return()
  endif()
  add_executable(${name} ${OMBRIX_PIPL_DIR}/pipl_main.cpp)
  target_link_libraries(${name} PRIVATE ombrix_pipl_writer ombrix_hostapi)
  target_compile_definitions(${name} PRIVATE
    OMBRIX_PIPL_IDENTITY_HEADER="${header}"
    OMBRIX_PIPL_IDENTITY=${identity})
  set(${command_var} ${name} PARENT_SCOPE)
  set(${depends_var} ${name} PARENT_SCOPE)
endfunction()

# ombrix_attach_pipl(<target> <resource file>)
#
# Puts the bytes of <resource file> into the module unchanged: an ELF
# section ".pipl" filled by the assembler from the file (no compiler sees
# the bytes, so neither padding nor instrumentation can change them), or a
# Windows resource compiled from the file.
function(ombrix_attach_pipl target resource)
  if(WIN32)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_pipl.rc)
    file(GENERATE OUTPUT ${rc} CONTENT
"// Generated: the property list resource, type PIPL, id 16000, English (US).
LANGUAGE 9, 1
16000 PIPL \"${resource}\"
")
    target_sources(${target} PRIVATE ${rc})
  else()
    set(embed ${CMAKE_CURRENT_BINARY_DIR}/${target}_pipl_section.cpp)
    file(GENERATE OUTPUT ${embed} CONTENT
"// Generated: places the property list resource in the section \".pipl\".
__asm__(\".pushsection .pipl,\\\"a\\\",@progbits\\n\"
        \".incbin \\\"${resource}\\\"\\n\"
        \".popsection\\n\");
")
    target_sources(${target} PRIVATE ${embed})
  endif()
  set_source_files_properties(${rc} ${embed} TARGET_DIRECTORY ${target} PROPERTIES
    GENERATED TRUE OBJECT_DEPENDS ${resource})
endfunction()

# ombrix_limit_exports(<target> <linker version script>)
#
# Exports exactly the global names of the version script.
function(ombrix_limit_exports target map)
  if(WIN32)
    file(READ ${map} text)
    string(REGEX REPLACE "^.*global:(.*)local:.*$" "\\1" names "${text}")
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" names "${names}")
    list(JOIN names "\n  " names)
    set(def ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
    file(GENERATE OUTPUT ${def} CONTENT "EXPORTS\n  ${names}\n")
    target_sources(${target} PRIVATE ${def})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${map})
    # No symbol table or debug information in what is shipped (MSVC's
    # linker puts them in a separate .pdb file, never in the module).
    if(NOT MSVC)
      target_link_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-s>)
    endif()
  else()
    target_link_options(${target} PRIVATE "LINKER:--version-script=${map}")
  endif()
endfunction()

# ombrix_add_native_pipl_generators()
#
# In a cross build, called once every plug-in is declared: builds their
# property list generators with the build machine's compiler.
function(ombrix_add_native_pipl_generators)
  get_property(generators GLOBAL PROPERTY OMBRIX_NATIVE_PIPL_GENERATORS)
  if(NOT generators)
    return()
  endif()
  set(products)
  foreach(g ${generators})
    string(REPLACE "|" ";" fields "${g}")
    list(GET fields 0 name)
    list(APPEND products ${OMBRIX_NATIVE_PIPL_DIR}/${name})
  endforeach()
  include(ExternalProject)
  ExternalProject_Add(ombrix_native_pipl_generators
    SOURCE_DIR ${OMBRIX_PIPL_DIR}/native
    BINARY_DIR ${OMBRIX_NATIVE_PIPL_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    CMAKE_CACHE_ARGS
      -DOMBRIX_SOURCE_DIR:PATH=${PROJECT_SOURCE_DIR}
      -DOMBRIX_PIPL_GENERATORS:STRING=${generators}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${products}
    USES_TERMINAL_BUILD OFF)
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
