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

// One record serves every selector: the member of u named after the
// selector is the one in use. Sizes are 32-bit.
struct PF_ArbParamsExtra {
    PF_FunctionSelector which_function;
    A_short id;        // the parameter's arbitrary-data id
    A_short padding;
    union {
        struct {
            void* refconPV;
            PF_Handle* arbPH;             // the new default value
        } new_func_params;
        struct {
            void* refconPV;
            PF_Handle arbH;
        } dispose_func_params;
        struct {
            void* refconPV;
            PF_Handle src_arbH;
            PF_Handle* dst_arbPH;
        } copy_func_params;
        struct {
            void* refconPV;
            PF_Handle arbH;
            A_u_long* flat_data_sizePLu;  // the answer
        } flat_size_func_params;
        struct {
            void* refconPV;
            PF_Handle arbH;
            A_u_long buf_sizeLu;          // bytes at flat_dataPV
            void* flat_dataPV;
        } flatten_func_params;
        struct {
            void* refconPV;
            A_u_long buf_sizeLu;          // bytes at flat_dataPV
            const void* flat_dataPV;
            PF_Handle* arbPH;
        } unflatten_func_params;
        struct {
            void* refconPV;
            PF_Handle left_arbH;
            PF_Handle right_arbH;
            PF_FpLong tF;                 // 0 at the left value, 1 at the right
            PF_Handle* interpPH;
        } interp_func_params;
        struct {
            void* refconPV;
            PF_Handle a_arbH;
            PF_Handle b_arbH;
            PF_ArbCompareResult* compareP;
        } compare_func_params;
        struct {
            void* refconPV;
            PF_Handle arbH;
            A_u_long* print_sizePLu;
        } print_size_func_params;
        struct {
            void* refconPV;
            A_long print_flags;
            PF_Handle arbH;
            A_u_long print_sizeLu;
            char* print_bufferPC;
        } print_func_params;
        struct {
            void* refconPV;
            const char* bufPC;
            A_u_long bytes_to_scanLu;
            PF_Handle* arbPH;
        } scan_func_params;
    } u;
};
