// The host's drawing suites for custom interfaces: a drawing reference
// (from "PF Effect Custom UI Suite") gives a surface to draw on and a
// supplier of brushes and fonts. Every call answers kSPNoError on success.
#pragma once

#include <cstdint>

#include "sp_basic.h"

struct _DRAWBOT_DrawRef;
typedef _DRAWBOT_DrawRef* DRAWBOT_DrawRef;
struct _DRAWBOT_SupplierRef;
typedef _DRAWBOT_SupplierRef* DRAWBOT_SupplierRef;
struct _DRAWBOT_SurfaceRef;
typedef _DRAWBOT_SurfaceRef* DRAWBOT_SurfaceRef;
// Brushes and fonts are objects of the supplier, released alike through
// the common object reference.
struct _DRAWBOT_ObjectRef;
typedef _DRAWBOT_ObjectRef* DRAWBOT_ObjectRef;
struct _DRAWBOT_BrushRef;
typedef _DRAWBOT_BrushRef* DRAWBOT_BrushRef;
struct _DRAWBOT_FontRef;
typedef _DRAWBOT_FontRef* DRAWBOT_FontRef;

// The effect host's own names for the suites' error codes.
typedef SPErr DRAWBOT_Err;
enum : DRAWBOT_Err {
    kDRAWBOT_Err_None = 0,
    kDRAWBOT_Err_Generic = 1,
    kDRAWBOT_Err_OutOfMemory = 2,
    kDRAWBOT_Err_BadParameter = 3,
};

typedef uint16_t DRAWBOT_UTF16Char;   // NUL-terminated texts

struct DRAWBOT_ColorRGBA {
    float red, green, blue, alpha;   // 0..1
};

struct DRAWBOT_PointF32 {
    float x, y;
};

typedef int32_t DRAWBOT_AntiAliasPolicy;
enum : DRAWBOT_AntiAliasPolicy {
    kDRAWBOT_AntiAliasPolicy_None = 0,
    kDRAWBOT_AntiAliasPolicy_Low = 1,
    kDRAWBOT_AntiAliasPolicy_High = 2,
};

typedef int32_t DRAWBOT_TextAlignment;
enum : DRAWBOT_TextAlignment {
    kDRAWBOT_TextAlignment_Left = 0,
    kDRAWBOT_TextAlignment_Center = 1,
    kDRAWBOT_TextAlignment_Right = 2,
};

typedef int32_t DRAWBOT_TextTruncation;
enum : DRAWBOT_TextTruncation {
    kDRAWBOT_TextTruncation_None = 0,
    kDRAWBOT_TextTruncation_EndEllipsis = 2,   // cut at the end, an ellipsis shown
};

#define kDRAWBOT_DrawSuite "DRAWBOT Draw Suite"
#define kDRAWBOT_DrawSuite_Version1 1
struct DRAWBOT_DrawbotSuite1 {
    SPErr (*GetSupplier)(DRAWBOT_DrawRef drawRef, DRAWBOT_SupplierRef* supplierP);
    SPErr (*GetSurface)(DRAWBOT_DrawRef drawRef, DRAWBOT_SurfaceRef* surfaceP);
};

#define kDRAWBOT_SupplierSuite "DRAWBOT Supplier Suite"
#define kDRAWBOT_SupplierSuite_Version1 1
struct DRAWBOT_SupplierSuite1 {
    void* reserved_slot0 = {};
    SPErr (*NewBrush)(DRAWBOT_SupplierRef supplier, const DRAWBOT_ColorRGBA* colorP,
                      DRAWBOT_BrushRef* brushP);
    void* reserved_slots2[2] = {};
    SPErr (*NewDefaultFont)(DRAWBOT_SupplierRef supplier, float font_size, DRAWBOT_FontRef* fontP);
    void* reserved_slots5[7] = {};
    SPErr (*ReleaseObject)(DRAWBOT_ObjectRef object);
};

#define kDRAWBOT_SurfaceSuite "DRAWBOT Surface Suite"
#define kDRAWBOT_SurfaceSuite_Version1 1
struct DRAWBOT_SurfaceSuite1 {
    void* reserved_slots0[9] = {};
    SPErr (*DrawString)(DRAWBOT_SurfaceRef surface, DRAWBOT_BrushRef brush, DRAWBOT_FontRef font,
                        const DRAWBOT_UTF16Char* text, const DRAWBOT_PointF32* originP,
                        DRAWBOT_TextAlignment alignment, DRAWBOT_TextTruncation truncation,
                        float truncation_width);
    void* reserved_slots10[3] = {};
    SPErr (*SetAntiAliasPolicy)(DRAWBOT_SurfaceRef surface, DRAWBOT_AntiAliasPolicy policy);
    void* reserved_slots14[3] = {};
};

// Acquired with the others for one drawing; the plug-ins draw no paths.
#define kDRAWBOT_PathSuite "DRAWBOT Path Suite"
#define kDRAWBOT_PathSuite_Version1 1
struct DRAWBOT_PathSuite1 {
    void* reserved_slots0[6] = {};
};
