# A hot loop's source is declared to the build in one call:
#
#   ombrix_hot_loops(<target> <source>... [NO_MATH_ERRNO] [TESTS <test>...])
#
# adds the sources to the target, compiles them with the optimisation their
# loops are written for, and runs each test program named again in every
# lower instruction-set form of the hot loops (OMBRIX_ISA), so that one
# build tests every form the machine has. A test is an executable target,
# optionally followed by a GoogleTest filter: `program:Suite*:Other*`.
#
# The loops are written for the vectoriser, which GCC and Clang leave
# mostly off below -O3 (-O2 in RelWithDebInfo); other compilers keep the
# build's optimisation. NO_MATH_ERRNO lets square roots of values that are
# never negative become vector instructions (with errno left alone the
# values are the same). Exact arithmetic (-ffp-contract=off, no fast-math)
# holds at every level, so the flags change speed, not bytes.
#
# The per-form test runs are added by ombrix_add_form_tests() once every
# test program exists (tests/CMakeLists.txt).
include_guard(GLOBAL)

set(OMBRIX_LOWER_FORMS baseline avx2 CACHE INTERNAL
    "The instruction-set forms the tests force below the machine's best")

function(ombrix_hot_loops target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_MATH_ERRNO" "" "TESTS")
  set(sources)
  foreach(source ${arg_UNPARSED_ARGUMENTS})
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${source})
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "ombrix_hot_loops(${target}): no source given")
  endif()
  target_sources(${target} PRIVATE ${sources})
  set(options "$<$<AND:$<CXX_COMPILER_ID:GNU,Clang>,$<NOT:$<CONFIG:Debug>>>:-O3>")
  if(arg_NO_MATH_ERRNO)
    list(APPEND options "$<$<CXX_COMPILER_ID:GNU,Clang>:-fno-math-errno>")
  endif()
  # Source properties belong to a directory: set them where the target is.
  set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS ${options})
  set_property(GLOBAL APPEND PROPERTY OMBRIX_FORM_TESTS ${arg_TESTS})
endfunction()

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
