# A hot loop lives in a kernel file of one shape (framework/pixels/isa_forms.h):
# its loops in the form sections, then the entries that call the chosen
# form, and nothing else. Such a source is declared to the build in one call:
#
#   ombrix_hot_loops(<target> <source>... [NO_MATH_ERRNO] [TESTS <test>...]
#                    [CALLS_OUT <regex>...])
#
# adds the sources to the target, compiles them with the optimisation their
# loops are written for, and runs each test program named again in every
# lower instruction-set form of the hot loops (OMBRIX_ISA), so that one
# build tests every form the machine has. A test is an executable target,
# optionally followed by a GoogleTest filter: `program:Suite*:Other*`.
#
# Ordinary code whose own loops want the same optimisation (a job's rows
# that call the kernels) is declared with
#
#   ombrix_optimised_sources(<target> <source>... [NO_MATH_ERRNO])
#
# The loops are written for the vectoriser, which GCC and Clang leave
# mostly off below -O3 (-O2 in RelWithDebInfo); other compilers keep the
# build's optimisation. NO_MATH_ERRNO lets square roots of values that are
# never negative become vector instructions (with errno left alone the
# values are the same). Exact arithmetic (-ffp-contract=off, no fast-math)
# holds at every level, so the flags change speed, not bytes.
#
# The two must agree with the sources: configuring fails where a source of
# a target includes itself (`#include __FILE__`, the forms) without being
# declared to ombrix_hot_loops for that target, where a source declared to
# it has no forms, and where one declared to ombrix_optimised_sources has
# them. A source that gains forms after the build was configured stops at
# its first compile (isa_forms.h checks the mark set here).
#
# Once such a library is built, its kernels' vector forms are read back
# (cmake/OmbrixFormCalls.cmake): a call from a form to a function of the
# project outside that form, a helper the compiler left out of line in its
# baseline form, fails the build. CALLS_OUT names, by regular expressions on
# mangled names, the functions a form may call out of line on purpose
# (nothing made per pixel). The check needs GCC's vector forms and an
# objdump for the target; it is left out where there are none.
#
# The per-form test runs are added by ombrix_add_form_tests() once every
# test program exists (tests/CMakeLists.txt).
include_guard(GLOBAL)

set(OMBRIX_LOWER_FORMS baseline avx2 CACHE INTERNAL
    "The instruction-set forms the tests force below the machine's best")

# Whether a source includes itself: the forms of a kernel file.
function(_ombrix_has_forms source out)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]+__FILE__")
  if(lines)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The sources' absolute paths, each with the optimisation of the hot loops.
function(_ombrix_optimise target out)
  cmake_parse_arguments(PARSE_ARGV 2 arg "NO_MATH_ERRNO" "" "")
  set(sources)
  foreach(source ${arg_UNPARSED_ARGUMENTS})
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${source})
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "${CMAKE_CURRENT_FUNCTION}(${target}): no source given")
  endif()
  target_sources(${target} PRIVATE ${sources})
  set(options "$<$<AND:$<CXX_COMPILER_ID:GNU,Clang>,$<NOT:$<CONFIG:Debug>>>:-O3>")
  if(arg_NO_MATH_ERRNO)
    list(APPEND options "$<$<CXX_COMPILER_ID:GNU,Clang>:-fno-math-errno>")
  endif()
  # Source properties belong to a directory: set them where the target is.
  set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS ${options})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

function(ombrix_hot_loops target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_MATH_ERRNO" "" "TESTS;CALLS_OUT")
  set(errno)
  if(arg_NO_MATH_ERRNO)
    set(errno NO_MATH_ERRNO)
  endif()
  _ombrix_optimise(${target} sources ${arg_UNPARSED_ARGUMENTS} ${errno})
  foreach(source ${sources})
    _ombrix_has_forms(${source} forms)
    if(NOT forms)
      message(FATAL_ERROR "ombrix_hot_loops(${target}): ${source} has no forms (no "
        "`#include __FILE__`, framework/pixels/isa_forms.h); declare ordinary code with "
        "ombrix_optimised_sources() or with the target's other sources")
    endif()
    set_property(GLOBAL APPEND PROPERTY OMBRIX_HOT_LOOP_SOURCES "${target}|${source}")
  endforeach()
  # The mark isa_forms.h looks for.
  set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND PROPERTY
    COMPILE_DEFINITIONS OMBRIX_HOT_LOOPS_DECLARED=1)
  set_property(GLOBAL APPEND PROPERTY OMBRIX_FORM_TESTS ${arg_TESTS})
  _ombrix_check_form_calls(${target} "${sources}" "${arg_CALLS_OUT}")
endfunction()

# The build step that reads the target's kernels back, added once a target.
function(_ombrix_check_form_calls target sources calls_out)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME)
    set_property(TARGET ${target} APPEND PROPERTY OMBRIX_KERNEL_NAMES ${name})
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY OMBRIX_FORM_CALLS_OUT ${calls_out})
  get_target_property(checked ${target} OMBRIX_FORM_CALLS_CHECKED)
  if(checked OR NOT CMAKE_OBJDUMP OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
     OR OMBRIX_SANITIZE OR OMBRIX_SANITIZE_THREAD)
    return()
  endif()
  set_property(TARGET ${target} PROPERTY OMBRIX_FORM_CALLS_CHECKED TRUE)
  set(check ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/OmbrixFormCalls.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DCONFIG=$<CONFIG>
      "-DOBJECTS=$<JOIN:$<TARGET_OBJECTS:${target}>,|>"
      "-DKERNELS=$<JOIN:$<TARGET_PROPERTY:${target},OMBRIX_KERNEL_NAMES>,|>"
      "-DCALLS_OUT=$<JOIN:$<TARGET_PROPERTY:${target},OMBRIX_FORM_CALLS_OUT>,|>"
      -P ${check}
    COMMENT "Checking that the hot loops' forms of ${target} stay in their form"
    VERBATIM)
endfunction()

function(ombrix_optimised_sources target)
  _ombrix_optimise(${target} sources ${ARGN})
  foreach(source ${sources})
    _ombrix_has_forms(${source} forms)
    if(forms)
      message(FATAL_ERROR "ombrix_optimised_sources(${target}): ${source} has forms "
        "(`#include __FILE__`): declare it with ombrix_hot_loops()")
    endif()
  endforeach()
endfunction()

# Every source of every target of the project that includes itself must be
# declared to ombrix_hot_loops for that target. Run once the whole project
# is read.
function(_ombrix_check_hot_loops)
  get_property(declared GLOBAL PROPERTY OMBRIX_HOT_LOOP_SOURCES)
  set(dirs ${CMAKE_SOURCE_DIR})
  set(missing)
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      get_target_property(source_dir ${target} SOURCE_DIR)
      foreach(source ${sources})
        if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx|c)$")
          continue()
        endif()
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
        if(NOT EXISTS ${source})
          continue()
        endif()
        _ombrix_has_forms(${source} forms)
        if(forms AND NOT "${target}|${source}" IN_LIST declared)
          string(APPEND missing "\n  ${source} (target ${target})")
        endif()
      endforeach()
    endforeach()
  endwhile()
  if(missing)
    message(FATAL_ERROR "Sources with instruction-set forms (`#include __FILE__`) that "
      "are not declared to ombrix_hot_loops() for their target:${missing}\n"
      "Declare each with ombrix_hot_loops(<target> <source>...) "
      "(cmake/OmbrixHotLoops.cmake).")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _ombrix_check_hot_loops)

# Each test program named by a hot loop, once per lower form. Sanitizer
# builds compile the baseline form alone.
function(ombrix_add_form_tests)
  if(OMBRIX_SANITIZE OR OMBRIX_SANITIZE_THREAD)
    return()
  endif()
  get_property(entries GLOBAL PROPERTY OMBRIX_FORM_TESTS)
  list(REMOVE_DUPLICATES entries)
  foreach(form ${OMBRIX_LOWER_FORMS})
    foreach(entry ${entries})
      string(REPLACE ":" ";" entry "${entry}")
      list(POP_FRONT entry exe)
      list(JOIN entry ":" filter)
      set(args)
      if(filter)
        set(args --gtest_filter=${filter})
      endif()
      if(TARGET ${exe} AND NOT TEST ${exe}.isa_${form})
        add_test(NAME ${exe}.isa_${form} COMMAND ${exe} ${args})
        set_tests_properties(${exe}.isa_${form} PROPERTIES ENVIRONMENT OMBRIX_ISA=${form})
      endif()
    endforeach()
  endforeach()
endfunction()
