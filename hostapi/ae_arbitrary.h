// The arbitrary-data callback: the record the host passes with command 22
// (PF_Cmd_ARBITRARY_CALLBACK) when it needs the plug-in to make, copy,
// dispose, flatten, unflatten, interpolate or compare a value of one of its
// arbitrary-data parameters.
#pragma once

#include "ae_effect.h"

typedef A_long PF_FunctionSelector;
enum : PF_FunctionSelector {
    PF_Arbitrary_NEW_FUNC = 0,
    PF_Arbitrary_DISPOSE_FUNC = 1,
    PF_Arbitrary_COPY_FUNC = 2,
    PF_Arbitrary_FLAT_SIZE_FUNC = 3,
    PF_Arbitrary_FLATTEN_FUNC = 4,
    PF_Arbitrary_UNFLATTEN_FUNC = 5,
    PF_Arbitrary_INTERP_FUNC = 6,
    PF_Arbitrary_COMPARE_FUNC = 7,
    PF_Arbitrary_PRINT_SIZE_FUNC = 8,
    PF_Arbitrary_PRINT_FUNC = 9,
    PF_Arbitrary_SCAN_FUNC = 10,
};

typedef A_long PF_ArbCompareResult;
enum : PF_ArbCompareResult {
    PF_ArbCompare_EQUAL = 0,
    PF_ArbCompare_LESS = 1,
    PF_ArbCompare_MORE = 2,
    PF_ArbCompare_NOT_EQUAL = 3,
};

// One record serves every selector; each selector reads and writes only the
// fields listed beside them, the others are zero.
struct PF_ArbParamsExtra {
    PF_FunctionSelector which_function;
    A_long id;                       // the parameter's arbitrary-data id
    void* refconPV;                  // the definition's reference data
    // DISPOSE: the value; COPY: the source; FLAT_SIZE, FLATTEN: the value;
    // INTERP: the left keyframe's value; COMPARE: the first value.
    PF_Handle arbH;
    // INTERP: the right keyframe's value; COMPARE: the second value.
    PF_Handle other_arbH;
    // NEW, COPY, UNFLATTEN, INTERP: where the new value goes.
    PF_Handle* result_arbPH;
    // FLATTEN: the destination; UNFLATTEN: the flat data.
    void* flat_dataPV;
    uint64_t flat_buf_size;          // FLATTEN, UNFLATTEN: bytes at flat_dataPV
    uint64_t* flat_sizePLu;          // FLAT_SIZE: the answer
    double interp_t;                 // INTERP: 0 at the left value, 1 at the right
    PF_ArbCompareResult* compareP;   // COMPARE: the answer
};
