# The stand-in SDK keeps the shapes of the vendor's headers that plug-in
# code and the build must cope with; a stand-in that lost one would let the
# Windows build against it pass where the real SDK fails. Each case compiles
# a few lines against the stand-in (syntax only) and must succeed or fail
# as the table says.
#   cmake -DCXX=<C++ compiler> -DSDK=<stand-in folder> -DWORK=<scratch folder>
#         -P check_standin_shapes.cmake
cmake_minimum_required(VERSION 3.25)

set(entry "#include \"AE_Effect.h\"
#include \"AE_EffectCB.h\"
#include \"AE_EffectCBSuites.h\"
#include \"AE_EffectSuites.h\"
#include \"AE_EffectUI.h\"
#include \"AE_GeneralPlug.h\"
#include \"SPBasic.h\"
#include \"DrawbotSuite.h\"
#include \"AEGP_SuiteHandler.h\"
")

# name | expected | platform macro | source, "@" standing for ";" (which
# would split the list)
set(cases
  "entry headers|pass|-D_WINDOWS|${entry}"
  "entry headers, MSVC's macro|pass|-D_MSC_VER=1930|${entry}"
  "entry headers without a platform|fail||${entry}"
  "old effect suites on their own|fail|-D_WINDOWS|${entry}#include \"AE_EffectSuitesOld.h\"\n"
  "old general suites on their own|fail|-D_WINDOWS|${entry}#include \"AE_GeneralPlugOld.h\"\n"
  "parameter record declared as a struct|fail|-D_WINDOWS|${entry}struct PF_ParamDef@\n"
  "world declared as a struct|fail|-D_WINDOWS|${entry}struct PF_EffectWorld@\n"
  "several names of one typedef|pass|-D_WINDOWS|${entry}PF_ParamDefH h = 0@ PF_ParamDefPtr p = h ? *h : 0@ PF_EffectWorld* w = p ? &p->u.ld : 0@ PF_LayerDef* l = w@\n"
  "interface record incomplete in AE_Effect.h|fail|-D_WINDOWS|#include \"AE_Effect.h\"\nunsigned long n = sizeof(PF_CustomUIInfo)@\n"
  "interface record completed by AE_EffectUI.h|pass|-D_WINDOWS|#include \"AE_Effect.h\"\n#include \"AE_EffectUI.h\"\nunsigned long n = sizeof(PF_CustomUIInfo)@\n"
  "no error type of the drawing suites|fail|-D_WINDOWS|${entry}DRAWBOT_Err e = kDRAWBOT_Err_None@\n"
  "no none flag of parameters|fail|-D_WINDOWS|${entry}int f = PF_ParamFlag_NONE@\n")

file(GLOB_RECURSE entries LIST_DIRECTORIES true ${SDK}/Headers/* ${SDK}/Util/*)
set(include_flags -I${SDK}/Headers -I${SDK}/Util)
foreach(entry ${entries})
  if(IS_DIRECTORY ${entry})
    list(APPEND include_flags -I${entry})
  endif()
endforeach()

file(MAKE_DIRECTORY ${WORK})
set(wrong 0)
set(n 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 expected)
  list(GET parts 2 platform)
  list(SUBLIST parts 3 -1 body)
  string(REPLACE ";" "|" body "${body}")
  string(REPLACE "@" ";" body "${body}")
  math(EXPR n "${n} + 1")
  set(file ${WORK}/case${n}.cpp)
  file(WRITE ${file} "${body}")
  # The build machine's own platform macros are taken away, so that only
  # the case's macro names the platform.
  execute_process(
    COMMAND ${CXX} -std=c++20 -fsyntax-only -U__linux__ -U__APPLE__ ${platform} ${include_flags} ${file}
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(result EQUAL 0)
    set(got pass)
  else()
    set(got fail)
  endif()
  if(got STREQUAL expected)
    message("ok: ${name} (${got})")
  else()
    message("WRONG: ${name}: expected ${expected}, got ${got}\n${errors}")
    math(EXPR wrong "${wrong} + 1")
  endif()
endforeach()
if(wrong GREATER 0)
  message(FATAL_ERROR "${wrong} of ${n} cases differ")
endif()
