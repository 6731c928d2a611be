// Stand-in SDK (tests only): scalar types, commands and flags, pixels,
// worlds, parameter definitions, the command records and the entry point.
// Written here with the shapes the vendor's headers use, which plug-in code
// must compile against: several names declared by one typedef, worlds
// declared as a typedef of another name, and records of which this header
// only names the tag (the custom interface record is completed by
// AE_EffectUI.h, the utility callbacks by AE_EffectCB.h). Layouts are the
// host's, as in hostapi/.
#pragma once

#include <stdint.h>

#include "SPBasic.h"

// Scalar types, chosen by the same platform test as SPConfig.h.
#if defined(_WINDOWS) || defined(_MSC_VER) || defined(WINDOWS)
typedef int32_t A_long;
typedef uint32_t A_u_long;
#elif defined(STANDIN_SP_MAC) || defined(STANDIN_SP_UNIX)
typedef int32_t A_long;
typedef uint32_t A_u_long;
#endif
typedef int16_t A_short;
typedef uint16_t A_u_short;
typedef uint8_t A_u_char;
typedef uint8_t A_Boolean;
typedef double A_FpLong;
typedef float A_FpShort;
typedef double PF_FpLong;
typedef float PF_FpShort;
// Every PF_ type from here on rests on A_long, which only the platform branches above declare.
// With none of those macros defined, this line is the first to fail to compile.
typedef A_long PF_Err;
// A_Boolean is an unsigned byte, while PF_Boolean is plain char, whose signedness depends on the
// compiler. Both are one byte, which is what the one-byte fields in the records below rely on.
typedef char PF_Boolean;
typedef A_long PF_Fixed;
typedef A_long PF_ParamIndex;
typedef A_long PF_ParamType;
typedef A_long PF_ParamFlags;
typedef A_long PF_ParamUIFlags;
typedef A_long PF_Cmd;
typedef A_long PF_Quality;
typedef A_long PF_ModeFlags;
typedef A_long PF_Field;
typedef A_long PF_TransferMode;
typedef A_long PF_OutFlags;
typedef A_long PF_OutFlags2;
typedef A_long PF_PixelFormat;
typedef A_long PF_NewWorldFlags;
typedef A_long AEGP_PluginID;

// PF_Handle adds one level of indirection over a block. The lock functions in the utility
// callbacks and the handle suite take a PF_Handle and return a plain void* pointer.
typedef void** PF_Handle;
// PF_ProgressInfo is not completed in these headers. A PF_ProgPtr can therefore only be stored and
// handed back to callbacks as their effect_ref argument.
typedef struct PF_ProgressInfo* PF_ProgPtr;

typedef struct {
    A_long value;
    A_u_long scale;
} A_Time;

typedef struct {
    A_long num;
    A_u_long den;
} PF_RationalScale;

// PF_Err_NONE is 0, so a plain truth test on a PF_Err separates success from every code below. The
// nonzero codes are not contiguous: 4, then 512 through 517.
enum {
    PF_Err_NONE = 0,
    PF_Err_OUT_OF_MEMORY = 4,
    PF_Err_INTERNAL_STRUCT_DAMAGED = 512,
    PF_Err_INVALID_INDEX = 513,
    PF_Err_UNRECOGNIZED_PARAM_TYPE = 514,
    PF_Err_INVALID_CALLBACK = 515,
    PF_Err_BAD_CALLBACK_PARAM = 516,
    PF_Interrupt_CANCEL = 517
};

// Commands are numbered by position: RENDER is 11 and SMART_RENDER 24. PF_Cmd_UNUSED_0 holds 2 so
// that GLOBAL_SETDOWN stays at 3. Adding or removing a name here renumbers every later command.
enum {
    PF_Cmd_ABOUT = 0,
    PF_Cmd_GLOBAL_SETUP,
    PF_Cmd_UNUSED_0,
    PF_Cmd_GLOBAL_SETDOWN,
    PF_Cmd_PARAMS_SETUP,
    PF_Cmd_SEQUENCE_SETUP,
    PF_Cmd_SEQUENCE_RESETUP,
    PF_Cmd_SEQUENCE_FLATTEN,
    PF_Cmd_SEQUENCE_SETDOWN,
    PF_Cmd_DO_DIALOG,
    PF_Cmd_FRAME_SETUP,
    PF_Cmd_RENDER,
    PF_Cmd_FRAME_SETDOWN,
    PF_Cmd_USER_CHANGED_PARAM,
    PF_Cmd_UPDATE_PARAMS_UI,
    PF_Cmd_EVENT,
    PF_Cmd_GET_EXTERNAL_DEPENDENCIES,
    PF_Cmd_COMPLETELY_GENERAL,
    PF_Cmd_QUERY_DYNAMIC_FLAGS,
    PF_Cmd_AUDIO_RENDER,
    PF_Cmd_AUDIO_SETUP,
    PF_Cmd_AUDIO_SETDOWN,
    PF_Cmd_ARBITRARY_CALLBACK,
    PF_Cmd_SMART_PRE_RENDER,
    PF_Cmd_SMART_RENDER
};

// Output flags are single bits in a 32-bit A_long. The highest shown, 1L << 26, is 67108864, so
// several can be ORed into PF_OutData's out_flags without overlapping.
enum {
    PF_OutFlag_NONE = 0,
    PF_OutFlag_WIDE_TIME_INPUT = 1L << 1,
    PF_OutFlag_I_DO_DIALOG = 1L << 5,
    PF_OutFlag_DISPLAY_ERROR_MESSAGE = 1L << 8,
    PF_OutFlag_CUSTOM_UI = 1L << 15,
    PF_OutFlag_REFRESH_UI = 1L << 17,
    PF_OutFlag_FORCE_RERENDER = 1L << 22,
    PF_OutFlag_DEEP_COLOR_AWARE = 1L << 25,
    PF_OutFlag_SEND_UPDATE_PARAMS_UI = 1L << 26
};

// These bits belong to out_flags2, a separate field of PF_OutData. Their positions are counted
// independently of the PF_OutFlag values above, so the two sets must not be mixed in one field.
enum {
    PF_OutFlag2_NONE = 0,
    PF_OutFlag2_SUPPORTS_QUERY_DYNAMIC_FLAGS = 1L << 0,
    PF_OutFlag2_REVEALS_ZERO_ALPHA = 1L << 7,
    PF_OutFlag2_SUPPORTS_SMART_RENDER = 1L << 10,
    PF_OutFlag2_FLOAT_COLOR_AWARE = 1L << 12
};

// Quality, alpha mode and field are small enumerations counted from 0, not bit flags.
enum { PF_Quality_LO = 0, PF_Quality_HI };
enum { PF_MF_Alpha_PREMUL = 0, PF_MF_Alpha_STRAIGHT };
enum { PF_Field_FRAME = 0 };

// Pixel formats are fixed 32-bit constants, not consecutive indices. A format can be tested for
// equality but not compared by order or used as an array index.
enum {
    PF_PixelFormat_ARGB32 = 0x62677261,
    PF_PixelFormat_ARGB64 = 0x36316561,
    PF_PixelFormat_ARGB128 = 0x32336561,
    PF_PixelFormat_INVALID = 0x66646162
};

// These are distinct bits, so both fit in one PF_NewWorldFlags value: CLEAR_PIXELS | DEEP_PIXELS
// is 3.
enum {
    PF_NewWorldFlag_NONE = 0,
    PF_NewWorldFlag_CLEAR_PIXELS = 1,
    PF_NewWorldFlag_DEEP_PIXELS = 2
};

#define PF_MAX_CHAN16 32768

// Pixels ------------------------------------------------------------------

typedef struct {
    // Channels are stored alpha first, so a PF_Pixel is 4 bytes. The 16-bit and float pixels below
    // keep the same order at 8 and 16 bytes.
    A_u_char alpha, red, green, blue;
} PF_Pixel;
typedef PF_Pixel PF_Pixel8;
typedef PF_Pixel* PF_PixelPtr;

typedef struct {
    A_u_short alpha, red, green, blue;
} PF_Pixel16;

// One typedef gives the float pixel two names. PF_PixelFloat and PF_Pixel32 are the same type, so
// pointers to them convert without a cast.
typedef struct {
    PF_FpShort alpha, red, green, blue;
} PF_PixelFloat, PF_Pixel32;

// PF_LRect and PF_Rect are likewise a single type, with all four edges held as A_long in left,
// top, right, bottom order.
typedef struct {
    A_long left, top, right, bottom;
} PF_LRect, PF_Rect;

typedef struct {
    A_long h, v;
} PF_Point;

// Worlds: the record is PF_LayerDef; PF_EffectWorld is another name for it.
typedef struct {
    A_long standin_0;
    A_long standin_4;
    void* standin_8;
    void* standin_16;
    // With 8-byte pointers, data falls at byte 24, rowbytes at 32, width at 36 and height at 40.
    PF_PixelPtr data;
    A_long rowbytes;
    A_long width;
    A_long height;
    A_long standin_44[4];
    A_long standin_60;
    A_long standin_64[10];
    // origin_x and origin_y fall at bytes 104 and 108 and dephault at 116. That gives a 120-byte
    // record, the largest member of PF_ParamDefUnion.
    A_long origin_x;
    A_long origin_y;
    A_long standin_112;
    A_long dephault;
} PF_LayerDef;
// This is the same type, not a wrapper, so PF_EffectWorld* and PF_LayerDef* are interchangeable,
// as in the entry point's output argument and the utility callbacks.
typedef PF_LayerDef PF_EffectWorld;

// Parameter definitions -----------------------------------------------------

enum {
    // Parameter types are numbered by position from 0: ARBITRARY_DATA is 11 and BUTTON is 15.
    // Inserting a name renumbers every later type stored in PF_ParamDef's param_type.
    PF_Param_LAYER = 0,
    PF_Param_SLIDER,
    PF_Param_FIX_SLIDER,
    PF_Param_ANGLE,
    PF_Param_CHECKBOX,
    PF_Param_COLOR,
    PF_Param_POINT,
    PF_Param_POPUP,
    PF_Param_CUSTOM,
    PF_Param_NO_DATA,
    PF_Param_FLOAT_SLIDER,
    PF_Param_ARBITRARY_DATA,
    PF_Param_PATH,
    PF_Param_GROUP_START,
    PF_Param_GROUP_END,
    PF_Param_BUTTON
};

// No "none" flag: plug-ins write 0.
enum {
    // Bits 0, 3 and 4 have no name here. START_COLLAPSED is the same bit as COLLAPSE_TWIRLY (1L <<
    // 5 = 32), so setting either name sets that one bit, and testing for either also matches the
    // other.
    PF_ParamFlag_CANNOT_TIME_VARY = 1L << 1,
    PF_ParamFlag_CANNOT_INTERP = 1L << 2,
    PF_ParamFlag_COLLAPSE_TWIRLY = 1L << 5,
    PF_ParamFlag_SUPERVISE = 1L << 6,
    PF_ParamFlag_START_COLLAPSED = PF_ParamFlag_COLLAPSE_TWIRLY
};

// These go in ui_flags, not flags. PF_PUI_DISABLED is 1L << 5 = 32, the same number as
// PF_ParamFlag_COLLAPSE_TWIRLY, so writing one into the other's field silently changes its
// meaning.
enum {
    PF_PUI_NONE = 0,
    PF_PUI_TOPIC = 1L << 0,
    PF_PUI_CONTROL = 1L << 1,
    PF_PUI_DISABLED = 1L << 5
};

enum { PF_ValueDisplayFlag_NONE = 0, PF_ValueDisplayFlag_PERCENT = 1 };

// PF_ParamDef's name[32] is this length plus one, leaving room for the terminating null. Likewise
// return_msg is PF_MAX_EFFECT_MSG_LEN + 1 = 256 bytes.
#define PF_MAX_EFFECT_PARAM_NAME_LEN 31
#define PF_MAX_EFFECT_MSG_LEN 255

typedef struct {
    A_long value;
    // The two fixed 32-byte text arrays put valid_min at byte 68 and dephault at 84, in an 88-byte
    // record.
    char value_str[32];
    char value_desc[32];
    A_long valid_min, valid_max;
    A_long slider_min, slider_max;
    A_long dephault;
} PF_SliderDef;

typedef struct {
    // Only value is a double. The limits and dephault are PF_FpShort floats starting at byte 48,
    // so a double assigned to them is rounded to float. curve_tolerance sits at byte 76.
    PF_FpLong value;
    char standin_8[40];
    PF_FpShort valid_min, valid_max;
    PF_FpShort slider_min, slider_max;
    PF_FpShort dephault;
    A_short precision;
    A_short display_flags;
    A_long standin_72;
    PF_FpShort curve_tolerance;
    A_long standin_80[2];
} PF_FloatSliderDef;

typedef struct {
    // Both angle fields are PF_Fixed, an A_long, so angles are held as integers here, not floating
    // point.
    PF_Fixed value;
    PF_Fixed dephault;
    A_long standin_8[2];
} PF_AngleDef;

typedef struct {
    // value is a full A_long but dephault is a one-byte PF_Boolean. The three bytes after it bring
    // the union to byte 8, where a numeric id or a name pointer share the same storage.
    A_long value;
    PF_Boolean dephault;
    char standin_5[3];
    union {
        A_long standin_id;
        const char* nameptr;
    } u;
} PF_CheckBoxDef;

typedef struct {
    PF_Pixel value;
    PF_Pixel dephault;
} PF_ColorDef;

// restrict_bounds is the single byte at offset 11, after three bytes. x_dephault therefore starts
// at 12, and the record is 20 bytes.
typedef struct {
    PF_Fixed x_value, y_value;
    char standin_8[3];
    PF_Boolean restrict_bounds;
    PF_Fixed x_dephault, y_dephault;
} PF_PointDef;

typedef struct {
    // num_choices and dephault are 16-bit. namesptr shares storage with standin_id, so writing one
    // overwrites the other.
    A_long value;
    A_short num_choices;
    A_short dephault;
    union {
        A_long standin_id;
        const char* namesptr;
    } u;
} PF_PopupDef;

typedef struct {
    // id is 16-bit and followed by six bytes, so the handles start at byte 8: dephault at 8, value
    // at 16 and refconPV at 24.
    A_short id;
    A_short standin_2[3];
    PF_Handle dephault;
    PF_Handle value;
    void* refconPV;
} PF_ArbitraryDef;

// The members line up by type with the PF_Param_ kinds: a layer, slider, float slider, angle,
// checkbox, color, point, popup or arbitrary-data definition. Only the member written last is
// meaningful. Because the largest member is the 120-byte PF_LayerDef, every PF_ParamDef carries
// room for a full world.
typedef union {
    PF_LayerDef ld;
    PF_SliderDef sd;
    PF_FloatSliderDef fs_d;
    PF_AngleDef ad;
    PF_CheckBoxDef bd;
    PF_ColorDef cd;
    PF_PointDef td;
    PF_PopupDef pd;
    PF_ArbitraryDef arb_d;
} PF_ParamDefUnion;

typedef struct {
    union {
        A_long id;
        // id and change_flags occupy the same four bytes, so a record holds one or the other,
        // never both.
        A_long change_flags;
    } uu;
    PF_ParamUIFlags ui_flags;
    A_short ui_width;
    A_short ui_height;
    PF_ParamType param_type;
    char name[32];
    PF_ParamFlags flags;
    A_long standin_52;
    // With 8-byte pointers, u starts at byte 56, making the whole record 176 bytes.
    PF_ParamDefUnion u;
} PF_ParamDef, *PF_ParamDefPtr, **PF_ParamDefH;
// This is the type that params[] in the entry point decays to: a pointer to an array of
// PF_ParamDef pointers.
typedef PF_ParamDef** PF_ParamList;

// Callbacks passed with every command ----------------------------------------

typedef struct _PF_CustomUIInfo PF_CustomUIInfo;
typedef struct _PF_UtilCallbacks PF_UtilCallbacks;

typedef struct {
    // Slot positions matter: checkout_param is pointer 0 and register_ui is pointer 5, followed by
    // 16 untyped slots. The record is 22 pointers (176 bytes), and changing any slot count shifts
    // everything after it.
    PF_Err (*checkout_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long what_time,
                             A_long time_step, A_u_long time_scale, PF_ParamDef* param);
    PF_Err (*checkin_param)(PF_ProgPtr effect_ref, PF_ParamDef* param);
    PF_Err (*add_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDefPtr def);
    PF_Err (*abort)(PF_ProgPtr effect_ref);
    void* standin_slot4;
    PF_Err (*register_ui)(PF_ProgPtr effect_ref, PF_CustomUIInfo* cust_info);
    void* standin_slots6[16];
} PF_InteractCallbacks;

// The command records ---------------------------------------------------------

typedef struct {
    // inter is embedded by value, so its 176 bytes come first, with utils at 176 and effect_ref at
    // 184.
    PF_InteractCallbacks inter;
    PF_UtilCallbacks* utils;
    PF_ProgPtr effect_ref;
    A_long standin_192[8];
    // current_time, time_step and time_scale (bytes 224, 228 and 240) are the same trio that
    // checkout_param takes as what_time, time_step and time_scale.
    A_long current_time;
    A_long time_step;
    A_long standin_232[2];
    A_u_long time_scale;
    A_long standin_244[2];
    A_long width, height;
    A_long standin_260[6];
    PF_RationalScale downsample_x, downsample_y;
    A_long standin_300[3];
    // PF_InData and PF_OutData each carry their own global_data and sequence_data handles, at
    // different offsets: 312 and 320 here, 40 and 56 in PF_OutData.
    PF_Handle global_data;
    PF_Handle sequence_data;
    void* standin_328[7];
    // pica_basicP, at byte 384, is the SPBasicSuite pointer through which the named suites in the
    // other headers are reached. The record ends at 408 bytes.
    SPBasicSuite* pica_basicP;
    void* standin_392[2];
} PF_InData;

typedef struct {
    A_u_long my_version;
    char standin_4[36];
    PF_Handle global_data;
    A_long num_params;
    A_long standin_52;
    PF_Handle sequence_data;
    char standin_64[32];
    // out_flags sits at byte 96 and out_flags2 at 400. return_msg between them is 256 bytes, so it
    // holds at most 255 characters plus the terminator.
    PF_OutFlags out_flags;
    char return_msg[PF_MAX_EFFECT_MSG_LEN + 1];
    char standin_356[44];
    PF_OutFlags2 out_flags2;
    A_long standin_404;
} PF_OutData;

typedef struct {
    PF_ParamIndex param_index;
} PF_UserChangedParamExtra;

// The arbitrary-data callback's record -------------------------------------------

typedef A_long PF_FunctionSelector;
// Selectors are numbered by position from 0 (NEW) to 10 (SCAN).
enum {
    PF_Arbitrary_NEW_FUNC = 0,
    PF_Arbitrary_DISPOSE_FUNC,
    PF_Arbitrary_COPY_FUNC,
    PF_Arbitrary_FLAT_SIZE_FUNC,
    PF_Arbitrary_FLATTEN_FUNC,
    PF_Arbitrary_UNFLATTEN_FUNC,
    PF_Arbitrary_INTERP_FUNC,
    PF_Arbitrary_COMPARE_FUNC,
    PF_Arbitrary_PRINT_SIZE_FUNC,
    PF_Arbitrary_PRINT_FUNC,
    PF_Arbitrary_SCAN_FUNC
};

typedef A_long PF_ArbCompareResult;
// Results are 0 for equal, 1 for less, 2 for more and 3 for not equal. Only 0 means the two values
// match.
enum {
    PF_ArbCompare_EQUAL = 0,
    PF_ArbCompare_LESS,
    PF_ArbCompare_MORE,
    PF_ArbCompare_NOT_EQUAL
};

typedef struct {
    // which_function holds one PF_Arbitrary_ selector, and the u member with the matching name is
    // the one to read. Every member begins with refconPV, so that field sits at byte 8 whatever
    // the selector.
    PF_FunctionSelector which_function;
    A_short id;
    A_short padding;
    union {
        struct {
            void* refconPV;
            // Outputs are written through pointers (arbPH, dst_arbPH, interpPH, compareP, the size
            // pointers) rather than returned.
            PF_Handle* arbPH;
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
            A_u_long* flat_data_sizePLu;
        } flat_size_func_params;
        struct {
            void* refconPV;
            PF_Handle arbH;
            // flatten writes into a caller buffer of buf_sizeLu bytes, while unflatten reads a
            // const buffer and yields a handle through arbPH.
            A_u_long buf_sizeLu;
            void* flat_dataPV;
        } flatten_func_params;
        struct {
            void* refconPV;
            A_u_long buf_sizeLu;
            const void* flat_dataPV;
            PF_Handle* arbPH;
        } unflatten_func_params;
        struct {
            void* refconPV;
            PF_Handle left_arbH;
            PF_Handle right_arbH;
            // tF is the only floating input, and the result is written to *interpPH.
            PF_FpLong tF;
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
            // print_flags comes before arbH here, unlike the other members, where the handle
            // follows refconPV directly.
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
} PF_ArbParamsExtra;

// The entry point -------------------------------------------------------------

#ifdef __cplusplus
extern "C" {
#endif
// extern "C" gives this pointer type C linkage. extra is void*, so each command's record is
// reached by a cast that the compiler cannot check against cmd.
typedef PF_Err (*PF_EntryPointFunc)(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                    PF_ParamDef* params[], PF_LayerDef* output, void* extra);
#ifdef __cplusplus
}
#endif
