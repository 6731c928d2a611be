// Pixels, worlds, parameter definitions, the command records (in_data and
// out_data) and their callbacks.
#pragma once

#include "ae_basic.h"
#include "sp_basic.h"

// Channels are stored alpha first, matching the a, r, g, b byte order of PF_PixelFormat_ARGB32, so
// a PF_Pixel8 can be read straight from a 32-bit world's data.
struct PF_Pixel8 {
    A_u_char alpha, red, green, blue;
};
typedef PF_Pixel8 PF_Pixel;
typedef PF_Pixel* PF_PixelPtr;
// Same alpha-first order with 16-bit channels, but full scale is PF_MAX_CHAN16, 32768, not 65535.
// An 8-bit value v therefore maps to about v × 32768 / 255, so 255 gives 32768.
struct PF_Pixel16 {
    A_u_short alpha, red, green, blue;
};
// Four 32-bit floats make 16 bytes per pixel, the 128 bits of PF_PixelFormat_ARGB128.
struct PF_PixelFloat {
    PF_FpShort alpha, red, green, blue;
};

// Holds edges, not an origin and a size. A rectangle 20 wide starting at x 10 has left 10 and
// right 30, so its width is right minus left.
struct PF_LRect {
    A_long left, top, right, bottom;
};
typedef PF_LRect PF_Rect;

struct PF_Point {
    A_long h, v;
};

// A block of pixels. data points at the pixel (0, 0); rows are rowbytes
// apart. origin_x/origin_y give the layer position of pixel (0, 0). As a
// layer parameter's value, data is null when there is no layer and
// dephault is the layer index chosen by default. The reserved members
// belong to the host.
struct PF_EffectWorld {
    // The number in each reserved name is that member's byte offset with 8-byte pointers: data
    // lands at 24, rowbytes at 32, width at 36 and origin_x at 104. Adding or resizing any member
    // shifts every later field the host reads.
    A_long reserved_0;
    A_long reserved_4;
    void* reserved_host_8;
    void* reserved_host_16;
    PF_PixelPtr data;
    // Pixel (x, y) of an 8-bit world starts y × rowbytes + x × 4 bytes after data. With rowbytes
    // 400, pixel (2, 3) is at byte 3 × 400 + 2 × 4 = 1208.
    A_long rowbytes;
    A_long width;
    A_long height;
    A_long reserved_44[4];
    A_long reserved_host_60;
    A_long reserved_64[10];
    A_long origin_x;
    A_long origin_y;
    A_long reserved_112;
    A_long dephault;
};
typedef PF_EffectWorld PF_LayerDef;

// ---------------------------------------------------------------------------
// Parameter definitions.

enum : PF_ParamType {
    PF_Param_LAYER = 0,
    PF_Param_SLIDER = 1,
    PF_Param_FIX_SLIDER = 2,
    PF_Param_ANGLE = 3,
    PF_Param_CHECKBOX = 4,
    PF_Param_COLOR = 5,
    PF_Param_POINT = 6,
    PF_Param_POPUP = 7,
    PF_Param_CUSTOM = 8,
    PF_Param_NO_DATA = 9,
    PF_Param_FLOAT_SLIDER = 10,
    PF_Param_ARBITRARY_DATA = 11,
    PF_Param_PATH = 12,
    PF_Param_GROUP_START = 13,
    PF_Param_GROUP_END = 14,
    PF_Param_BUTTON = 15,
};

enum : PF_ParamFlags {
    // Bit values ORed into PF_ParamDef::flags. PF_ParamFlag_START_COLLAPSED is the same bit as
    // COLLAPSE_TWIRLY, 32.
    PF_ParamFlag_NONE = 0,
    PF_ParamFlag_CANNOT_TIME_VARY = 2,
    PF_ParamFlag_CANNOT_INTERP = 4,
    PF_ParamFlag_COLLAPSE_TWIRLY = 32,
    PF_ParamFlag_SUPERVISE = 64,
    PF_ParamFlag_START_COLLAPSED = PF_ParamFlag_COLLAPSE_TWIRLY,
};

enum : PF_ParamUIFlags {
    PF_PUI_NONE = 0,
    PF_PUI_TOPIC = 1,
    PF_PUI_CONTROL = 2,
    PF_PUI_DISABLED = 0x20,
};

enum { PF_ValueDisplayFlag_NONE = 0, PF_ValueDisplayFlag_PERCENT = 1 };

constexpr int PF_MAX_EFFECT_PARAM_NAME_LEN = 31;
constexpr int PF_MAX_EFFECT_MSG_LEN = 255;

struct PF_SliderDef {
    A_long value;
    char value_str[32];
    char value_desc[32];
    A_long valid_min, valid_max;
    A_long slider_min, slider_max;
    A_long dephault;
};

// value is a PF_FpLong (double), but the bounds and dephault are PF_FpShort (float). A default
// such as 0.1 is therefore stored rounded to float precision.
struct PF_FloatSliderDef {
    PF_FpLong value;
    char reserved_8[40];
    PF_FpShort valid_min, valid_max;
    PF_FpShort slider_min, slider_max;
    PF_FpShort dephault;
    A_short precision;
    // Takes PF_ValueDisplayFlag_ values.
    A_short display_flags;
    A_long reserved_72;
    PF_FpShort curve_tolerance;
    A_long reserved_80[2];
};

// value and dephault are 16.16 fixed point, so a number n is stored as n × 65536. For example, 90
// becomes 5898240 and 1.5 becomes 98304.
struct PF_AngleDef {
    PF_Fixed value;
    PF_Fixed dephault;
    A_long reserved_8[2];
};

struct PF_CheckBoxDef {
    A_long value;
    PF_Boolean dephault;
    char reserved_5[3];
    union {
        A_long reserved_id;
        // reserved_id and nameptr share storage, and on 64-bit the pointer fills all 8 bytes
        // starting at offset 8.
        const char* nameptr;   // text beside the box
    } u;
};

struct PF_ColorDef {
    PF_Pixel value;
    PF_Pixel dephault;
};

struct PF_PointDef {
    PF_Fixed x_value, y_value;
    char reserved_8[3];
    PF_Boolean restrict_bounds;
    PF_Fixed x_dephault, y_dephault;   // percent of the layer, whole numbers
};

struct PF_PopupDef {
    A_long value;
    A_short num_choices;
    A_short dephault;
    union {
        A_long reserved_id;
        const char* namesptr;   // "|"-separated item texts
    } u;
};

// dephault and value are host handles: pointers to the host's pointer to the data. The data is
// reached with PF_UtilCallbacks::host_lock_handle and let go with host_unlock_handle. id is the
// same kind of arbitrary-data id that PF_ArbParamsExtra carries.
struct PF_ArbitraryDef {
    A_short id;
    A_short reserved_2[3];
    PF_Handle dephault;
    PF_Handle value;
    void* refconPV;
};

// Only the member matching the enclosing PF_ParamDef's param_type holds the value. For example, sd
// is used for PF_Param_SLIDER, fs_d for PF_Param_FLOAT_SLIDER and arb_d for
// PF_Param_ARBITRARY_DATA.
union PF_ParamDefUnion {
    PF_LayerDef ld;
    PF_SliderDef sd;
    PF_FloatSliderDef fs_d;
    PF_AngleDef ad;
    PF_CheckBoxDef bd;
    PF_ColorDef cd;
    PF_PointDef td;
    PF_PopupDef pd;
    PF_ArbitraryDef arb_d;
};

struct PF_ParamDef {
    union {
        // id and change_flags share these four bytes, so writing one overwrites the other.
        A_long id;               // the parameter's id
        A_long change_flags;
    } uu;
    PF_ParamUIFlags ui_flags;
    A_short ui_width;
    A_short ui_height;
    PF_ParamType param_type;
    // Room for PF_MAX_EFFECT_PARAM_NAME_LEN, 31 characters, plus the terminating NUL.
    char name[32];
    PF_ParamFlags flags;
    A_long reserved_52;
    PF_ParamDefUnion u;
};
typedef PF_ParamDef* PF_ParamDefPtr;
// A pointer to an array of parameter pointers, the same form as the entry point's params argument.
typedef PF_ParamDef** PF_ParamList;

// ---------------------------------------------------------------------------
// Compositing records used by the transfer and transform callbacks.

enum : PF_TransferMode {
    PF_Xfer_NONE = -1,
    PF_Xfer_COPY = 0,
    PF_Xfer_BEHIND = 1,
    PF_Xfer_IN_FRONT = 2,
    PF_Xfer_DISSOLVE = 3,
    PF_Xfer_ADD = 4,
    PF_Xfer_MULTIPLY = 5,
    PF_Xfer_SCREEN = 6,
    PF_Xfer_OVERLAY = 7,
    PF_Xfer_SOFT_LIGHT = 8,
    PF_Xfer_HARD_LIGHT = 9,
    PF_Xfer_DARKEN = 10,
    PF_Xfer_LIGHTEN = 11,
    PF_Xfer_DIFFERENCE = 12,
    PF_Xfer_HUE = 13,
    PF_Xfer_SATURATION = 14,
    PF_Xfer_COLOR = 15,
    PF_Xfer_LUMINOSITY = 16,
    PF_Xfer_MULTIPLY_ALPHA = 17,
    PF_Xfer_MULTIPLY_ALPHA_LUMA = 18,
    PF_Xfer_MULTIPLY_NOT_ALPHA = 19,
    PF_Xfer_MULTIPLY_NOT_ALPHA_LUMA = 20,
    PF_Xfer_ALPHA_ADD = 22,
    PF_Xfer_COLOR_DODGE = 23,
    PF_Xfer_COLOR_BURN = 24,
    PF_Xfer_EXCLUSION = 25,
    PF_Xfer_DIFFERENCE2 = 26,
    PF_Xfer_COLOR_DODGE2 = 27,
    PF_Xfer_COLOR_BURN2 = 28,
    PF_Xfer_LINEAR_DODGE = 29,
    PF_Xfer_LINEAR_BURN = 30,
    PF_Xfer_LINEAR_LIGHT = 31,
    PF_Xfer_VIVID_LIGHT = 32,
    PF_Xfer_PIN_LIGHT = 33,
    PF_Xfer_HARD_MIX = 34,
};

struct PF_CompositeMode {
    PF_TransferMode xfer;
    A_long rand_seed;
    A_u_char opacity;
    PF_Boolean rgb_only;
    A_u_short opacitySu;
};

struct PF_MaskWorld {
    PF_EffectWorld mask;
    PF_Point offset;
    A_long what_is_mask;
};

// transform_world takes an array of num_matrices of these.
struct PF_FloatMatrix {
    double mat[3][3];
};

// ---------------------------------------------------------------------------
// Callbacks the host passes with every command.

struct _PF_CustomUIInfo;
// Only forward-declared here, because ae_custom_ui.h defines the record and itself includes this
// header.
typedef _PF_CustomUIInfo PF_CustomUIInfo;

struct PF_InteractCallbacks {
    // Times are given the way PF_InData gives them, as a value with its step and scale. in_data's
    // current_time, time_step and time_scale can therefore be passed straight through.
    PF_Err (*checkout_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long what_time,
                             A_long time_step, A_u_long time_scale, PF_ParamDef* param);
    PF_Err (*checkin_param)(PF_ProgPtr effect_ref, PF_ParamDef* param);
    PF_Err (*add_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDefPtr def);
    // Polled during long work. A result other than PF_Err_NONE is an error code to stop on and
    // return.
    PF_Err (*abort)(PF_ProgPtr effect_ref);
    void* reserved_slot4 = {};
    PF_Err (*register_ui)(PF_ProgPtr effect_ref, PF_CustomUIInfo* cust_info);
    void* reserved_slots6[16] = {};
};

struct PF_ANSICallbacks {
    // Reserved names carry slot indices here too: ceil is slot 2, sin slot 12 and strcpy slot 16,
    // making 20 slots in all.
    void* reserved_slots0[2] = {};
    double (*ceil)(double);
    double (*cos)(double);
    void* reserved_slot4 = {};
    double (*fabs)(double);
    double (*floor)(double);
    void* reserved_slots7[5] = {};
    double (*sin)(double);
    void* reserved_slots13[2] = {};
    int (*sprintf)(char* buffer, const char* format, ...);
    char* (*strcpy)(char* dest, const char* src);
    void* reserved_slots17[3] = {};
};

typedef struct _PF_UtilCallbacks {
    void* reserved_slots0[8] = {};
    PF_Err (*copy)(PF_ProgPtr effect_ref, PF_EffectWorld* src, PF_EffectWorld* dst,
                   PF_Rect* src_r, PF_Rect* dst_r);
    PF_Err (*fill)(PF_ProgPtr effect_ref, const PF_Pixel* color, const PF_Rect* dst_rect,
                   PF_EffectWorld* world);
    void* reserved_slots10[8] = {};
    PF_Err (*transfer_rect)(PF_ProgPtr effect_ref, PF_Quality quality, PF_ModeFlags m_flags,
                            PF_Field field, const PF_Rect* src_rec,
                            const PF_EffectWorld* src_world, const PF_CompositeMode* comp_mode,
                            const PF_MaskWorld* mask_world0, A_long dest_x, A_long dest_y,
                            PF_EffectWorld* dst_world);
    PF_Err (*transform_world)(PF_ProgPtr effect_ref, PF_Quality quality, PF_ModeFlags m_flags,
                              PF_Field field, const PF_EffectWorld* src_world,
                              const PF_CompositeMode* comp_mode, const PF_MaskWorld* mask_world0,
                              const PF_FloatMatrix* matrices, A_long num_matrices,
                              PF_Boolean src2dst_matrix, const PF_Rect* dest_rect,
                              PF_EffectWorld* dst_world);
    // host_lock_handle returns the data's address for use until the matching host_unlock_handle.
    // host_dispose_handle frees a handle made by host_new_handle.
    PF_Handle (*host_new_handle)(uint64_t size);
    void* (*host_lock_handle)(PF_Handle handle);
    void (*host_unlock_handle)(PF_Handle handle);
    void (*host_dispose_handle)(PF_Handle handle);
    void* reserved_slots24[2] = {};
    // ansi spans 20 slots, 26 to 45, which is why the next reserved run is named 46 and
    // host_get_handle_size is slot 55.
    PF_ANSICallbacks ansi;
    void* reserved_slots46[9] = {};
    uint64_t (*host_get_handle_size)(PF_Handle handle);
    void* reserved_slots56[13] = {};
} PF_UtilCallbacks;

// ---------------------------------------------------------------------------
// The command records.

struct PF_InData {
    PF_InteractCallbacks inter;
    // inter spans 22 pointer slots, 176 bytes, so utils sits at offset 176. The reserved names
    // that follow keep counting byte offsets.
    PF_UtilCallbacks* utils;
    PF_ProgPtr effect_ref;
    A_long reserved_192[8];
    // Time in seconds is current_time / time_scale. For example, 60 at scale 30 is 2 seconds, and
    // time_step 1 is one 30th of a second.
    A_long current_time;
    A_long time_step;
    A_long reserved_232[2];
    A_u_long time_scale;
    A_long reserved_244[2];
    A_long width, height;   // the layer's size at full resolution
    A_long reserved_260[6];
    // Each is num / den of full resolution. At half resolution, 1/2, a layer 1920 wide is rendered
    // 1920 × 1 / 2 = 960 pixels wide.
    PF_RationalScale downsample_x, downsample_y;
    A_long reserved_300[3];
    // The handles a plug-in sets in PF_OutData's global_data and sequence_data arrive here on
    // later commands.
    PF_Handle global_data;
    PF_Handle sequence_data;
    void* reserved_328[7];
    // Suites are acquired through this by name and version, e.g. kAEGPLayerSuite or
    // kDRAWBOT_DrawSuite.
    SPBasicSuite* pica_basicP;
    void* reserved_392[2];
};

struct PF_OutData {
    A_u_long my_version;
    char reserved_4[36];
    PF_Handle global_data;
    // The number of parameters the plug-in declares.
    A_long num_params;
    A_long reserved_52;
    PF_Handle sequence_data;
    char reserved_64[32];
    // PF_OutFlag_ bits ORed together; out_flags2 takes the PF_OutFlag2_ bits.
    PF_OutFlags out_flags;
    // 256 bytes: up to 255 characters and the NUL. The host shows the text when out_flags includes
    // PF_OutFlag_DISPLAY_ERROR_MESSAGE.
    char return_msg[PF_MAX_EFFECT_MSG_LEN + 1];
    char reserved_356[44];
    PF_OutFlags2 out_flags2;
    A_long reserved_404;
};


// Extra record of the user-changed-parameter command.
struct PF_UserChangedParamExtra {
    PF_ParamIndex param_index;   // the parameter that changed
};

// The plug-in's one entry point.
extern "C" {
// extra points at the command's own record: PF_UserChangedParamExtra for command 13, PF_EventExtra
// for 15, PF_ArbParamsExtra for 22, and PF_PreRenderExtra or PF_SmartRenderExtra for 23 and 24.
typedef PF_Err (*PF_EntryPointFunc)(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                    PF_ParamDef* params[], PF_EffectWorld* output, void* extra);
}
