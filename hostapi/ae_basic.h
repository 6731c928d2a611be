// Basic scalar types, error codes, commands and flag words of the effect host
// interface. These declarations are this project's own stand-in for the host
// platform: identifiers, sizes, offsets and values are the host's (64-bit
// Windows; fixed-width types give the same numbers on 64-bit Linux), slots
// and bytes the plug-ins never touch are reserved under names of our own
// (reserved function slots start empty).
#pragma once

#include <cstdint>

typedef int32_t A_long;
typedef uint32_t A_u_long;
typedef int16_t A_short;
typedef uint16_t A_u_short;
typedef uint8_t A_u_char;
typedef uint8_t A_Boolean;
typedef double A_FpLong;
typedef float A_FpShort;
typedef double PF_FpLong;
typedef float PF_FpShort;
typedef int32_t PF_Err;
typedef char PF_Boolean;
typedef int32_t PF_Fixed;          // 16.16 fixed point
typedef int32_t PF_ParamIndex;
typedef int32_t PF_ParamType;
typedef int32_t PF_ParamFlags;
typedef int32_t PF_ParamUIFlags;
typedef int32_t PF_Cmd;
typedef int32_t PF_Quality;
typedef int32_t PF_ModeFlags;
typedef int32_t PF_Field;
typedef int32_t PF_TransferMode;
typedef int32_t PF_OutFlags;
typedef int32_t PF_OutFlags2;
typedef int32_t PF_PixelFormat;
typedef int32_t PF_NewWorldFlags;
typedef int32_t AEGP_PluginID;

// A host memory handle: a pointer to the host's pointer to the data.
typedef void** PF_Handle;
// The effect reference of one command; the record is the host's own.
struct PF_ProgressInfo;
typedef PF_ProgressInfo* PF_ProgPtr;

struct A_Time {
    A_long value;
    A_u_long scale;
};

struct PF_RationalScale {
    A_long num;
    A_u_long den;
};

// Error codes.
enum : PF_Err {
    PF_Err_NONE = 0,
    PF_Err_OUT_OF_MEMORY = 4,
    PF_Err_INTERNAL_STRUCT_DAMAGED = 512,
    PF_Err_INVALID_INDEX = 513,
    PF_Err_UNRECOGNIZED_PARAM_TYPE = 514,
    PF_Err_INVALID_CALLBACK = 515,
    PF_Err_BAD_CALLBACK_PARAM = 516,
    PF_Interrupt_CANCEL = 517,   // the user stopped the render (abort callback)
};

// Commands.
enum : PF_Cmd {
    PF_Cmd_ABOUT = 0,
    PF_Cmd_GLOBAL_SETUP = 1,
    PF_Cmd_UNUSED_0 = 2,
    PF_Cmd_GLOBAL_SETDOWN = 3,
    PF_Cmd_PARAMS_SETUP = 4,
    PF_Cmd_SEQUENCE_SETUP = 5,
    PF_Cmd_SEQUENCE_RESETUP = 6,
    PF_Cmd_SEQUENCE_FLATTEN = 7,
    PF_Cmd_SEQUENCE_SETDOWN = 8,
    PF_Cmd_DO_DIALOG = 9,
    PF_Cmd_FRAME_SETUP = 10,
    PF_Cmd_RENDER = 11,
    PF_Cmd_FRAME_SETDOWN = 12,
    PF_Cmd_USER_CHANGED_PARAM = 13,
    PF_Cmd_UPDATE_PARAMS_UI = 14,
    PF_Cmd_EVENT = 15,
    PF_Cmd_GET_EXTERNAL_DEPENDENCIES = 16,
    PF_Cmd_COMPLETELY_GENERAL = 17,
    PF_Cmd_QUERY_DYNAMIC_FLAGS = 18,
    PF_Cmd_AUDIO_RENDER = 19,
    PF_Cmd_AUDIO_SETUP = 20,
    PF_Cmd_AUDIO_SETDOWN = 21,
    PF_Cmd_ARBITRARY_CALLBACK = 22,
    PF_Cmd_SMART_PRE_RENDER = 23,
    PF_Cmd_SMART_RENDER = 24,
};

// First flag word.
enum : PF_OutFlags {
    PF_OutFlag_NONE = 0,
    PF_OutFlag_WIDE_TIME_INPUT = 0x00000002,
    PF_OutFlag_I_DO_DIALOG = 0x00000020,
    PF_OutFlag_DISPLAY_ERROR_MESSAGE = 0x00000100,
    PF_OutFlag_CUSTOM_UI = 0x00008000,
    PF_OutFlag_REFRESH_UI = 0x00020000,
    PF_OutFlag_FORCE_RERENDER = 0x00400000,
    PF_OutFlag_DEEP_COLOR_AWARE = 0x02000000,
    PF_OutFlag_SEND_UPDATE_PARAMS_UI = 0x04000000,
};

// Second flag word.
enum : PF_OutFlags2 {
    PF_OutFlag2_NONE = 0,
    PF_OutFlag2_SUPPORTS_QUERY_DYNAMIC_FLAGS = 0x00000001,
    PF_OutFlag2_REVEALS_ZERO_ALPHA = 0x00000080,
    PF_OutFlag2_SUPPORTS_SMART_RENDER = 0x00000400,
    PF_OutFlag2_FLOAT_COLOR_AWARE = 0x00001000,
};

enum : PF_Quality { PF_Quality_LO = 0, PF_Quality_HI = 1 };
enum : PF_ModeFlags { PF_MF_Alpha_PREMUL = 0, PF_MF_Alpha_STRAIGHT = 1 };
enum : PF_Field { PF_Field_FRAME = 0 };

// Pixel formats are four-character codes stored with the first character in
// the least significant byte (the bytes read a, r, g, b in memory).
enum : PF_PixelFormat {
    PF_PixelFormat_ARGB32 = 0x62677261,    // "argb"
    PF_PixelFormat_ARGB64 = 0x36316561,    // "ae16"
    PF_PixelFormat_ARGB128 = 0x32336561,   // "ae32"
    PF_PixelFormat_INVALID = 0x66646162,   // "badf"
};

// Flags of new worlds (suite version 1).
enum : PF_NewWorldFlags {
    PF_NewWorldFlag_NONE = 0,
    PF_NewWorldFlag_CLEAR_PIXELS = 1,
    PF_NewWorldFlag_DEEP_PIXELS = 2,
};

// Host's 16-bit full scale.
constexpr int PF_MAX_CHAN16 = 32768;
