# Checks, after a library with kernel files is built, that every call the
# vector forms of its kernels make stays in the same form: a helper the
# compiler left out of line, defined outside the form sections, would run
# in its baseline form (the same bytes, slower, every test green).
#
#   cmake -DOBJDUMP=<objdump> -DCONFIG=<config> -DOBJECTS=<a.o|b.o>
#         -DKERNELS=<name.cpp|...> [-DCALLS_OUT=<regex|...>]
#         -P OmbrixFormCalls.cmake
#
# OBJECTS are the library's objects; those of the kernel files named in
# KERNELS are read. A call counts as leaving the form when its target is a
# function of the project (namespace Ombrix or hostemu) that is not in the
# caller's form namespace. CALLS_OUT lists regular expressions of mangled
# names that forms may call out of line on purpose (not once a pixel).
# Unoptimised (Debug) builds inline nothing and are not checked.
cmake_minimum_required(VERSION 3.19)

if(CONFIG STREQUAL "Debug")
  return()
endif()
string(REPLACE "|" ";" objects "${OBJECTS}")
string(REPLACE "|" ";" kernels "${KERNELS}")
string(REPLACE "|" ";" allowed "${CALLS_OUT}")
find_program(CXXFILT NAMES c++filt)

function(_readable name out)
  set(text ${name})
  if(CXXFILT)
    execute_process(COMMAND ${CXXFILT} ${name} OUTPUT_VARIABLE text
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The form a mangled name belongs to: its namespace avx2 or avx512.
function(_form_of name out)
  if(name MATCHES "[^0-9]4avx2")
    set(${out} 4avx2 PARENT_SCOPE)
  elseif(name MATCHES "[^0-9]6avx512")
    set(${out} 6avx512 PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

set(faults)
macro(_check_call caller form target)
  if("${target}" MATCHES "6Ombrix|7hostemu" AND NOT "${target}" MATCHES "[^0-9]${form}")
    set(out_of_form TRUE)
    foreach(pattern ${allowed})
      if("${target}" MATCHES "${pattern}")
        set(out_of_form FALSE)
      endif()
    endforeach()
    if(out_of_form)
      _readable(${caller} caller_text)
      _readable(${target} target_text)
      string(APPEND faults "\n  ${kernel}: ${caller_text}\n    calls ${target_text}")
    endif()
  endif()
endmacro()

foreach(object ${objects})
  get_filename_component(object_name ${object} NAME)
  set(kernel)
  foreach(candidate ${kernels})
    if(object_name MATCHES "^${candidate}\\.(o|obj)$")
      set(kernel ${candidate})
    endif()
  endforeach()
  if(NOT kernel)
    continue()
  endif()
  set(listing ${object}.calls.txt)
  execute_process(COMMAND ${OBJDUMP} -d -r --no-show-raw-insn ${object}
                  OUTPUT_FILE ${listing} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} could not read ${object}")
  endif()
  # Function starts, calls and jumps, and the relocations naming functions.
  file(STRINGS ${listing} lines
       REGEX "^[0-9a-f]+ <[^>]+>:$|^ +[0-9a-f]+:\t(call|jmp) |^\t+[0-9a-f]+: [A-Z0-9_]+\t_Z")
  file(REMOVE ${listing})
  set(caller)
  set(form)
  set(pending)        # the address of the last call's 32-bit operand
  set(pending_target) # the call's target as the listing shows it
  foreach(line ${lines})
    if(line MATCHES "^\t+([0-9a-f]+): [A-Z0-9_]+\t(_Z[^-+]*)")
      if(pending AND form)
        math(EXPR at "0x${CMAKE_MATCH_1}" OUTPUT_FORMAT HEXADECIMAL)
        if(at STREQUAL pending)
          _check_call(${caller} ${form} ${CMAKE_MATCH_2})
          set(pending)
        endif()
      endif()
      continue()
    endif()
    # A call with no relocation of its own went to a function of this object.
    if(pending AND form AND pending_target MATCHES "^[^+]+$")
      _check_call(${caller} ${form} ${pending_target})
    endif()
    set(pending)
    if(line MATCHES "^[0-9a-f]+ <([^>]+)>:$")
      set(caller ${CMAKE_MATCH_1})
      _form_of(${caller} form)
    elseif(form AND line MATCHES "^ +([0-9a-f]+):\t(call|jmp) +[0-9a-f]+ <([^>]+)>")
      math(EXPR pending "0x${CMAKE_MATCH_1} + 1" OUTPUT_FORMAT HEXADECIMAL)
      set(pending_target ${CMAKE_MATCH_3})
    endif()
  endforeach()
  if(pending AND form AND pending_target MATCHES "^[^+]+$")
    _check_call(${caller} ${form} ${pending_target})
  endif()
endforeach()

if(faults)
  message(FATAL_ERROR "A vector form of a hot loop calls a helper compiled for the baseline:"
    "${faults}\n"
    "Define the helper in the kernel file's form sections, or mark the caller "
    "OMBRIX_INLINE_CALLS so that the helper is compiled into it, or, for a call "
    "that is not made per pixel, name it in CALLS_OUT of ombrix_hot_loops() "
    "(cmake/OmbrixHotLoops.cmake).")
endif()
