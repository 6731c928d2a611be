// The host's drawing suites for custom interfaces: a drawing reference
// (from "PF Effect Custom UI Suite") gives a surface to draw on and a
// supplier of brushes and fonts. Only the operations the plug-ins call are
// declared. Every call answers a Drawbot error code, 0 for success.
#pragma once

#include <cstdint>

#include "sp_basic.h"

struct _DRAWBOT_DrawRef;
typedef _DRAWBOT_DrawRef* DRAWBOT_DrawRef;
struct _DRAWBOT_Supplier;
typedef _DRAWBOT_Supplier* DRAWBOT_SupplierRef;
struct _DRAWBOT_Surface;
typedef _DRAWBOT_Surface* DRAWBOT_SurfaceRef;
// Brushes and fonts are objects of the supplier, released alike.
struct _DRAWBOT_Object;
typedef _DRAWBOT_Object* DRAWBOT_ObjectRef;
typedef DRAWBOT_ObjectRef DRAWBOT_BrushRef;
typedef DRAWBOT_ObjectRef DRAWBOT_FontRef;

typedef int32_t DRAWBOT_Err;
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
struct DRAWBOT_DrawSuite1 {
    DRAWBOT_Err (*GetSupplier)(DRAWBOT_DrawRef drawRef, DRAWBOT_SupplierRef* supplierP);
    DRAWBOT_Err (*GetSurface)(DRAWBOT_DrawRef drawRef, DRAWBOT_SurfaceRef* surfaceP);
};

#define kDRAWBOT_SupplierSuite "DRAWBOT Supplier Suite"
#define kDRAWBOT_SupplierSuite_Version1 1
struct DRAWBOT_SupplierSuite1 {
    DRAWBOT_Err (*NewBrush)(DRAWBOT_SupplierRef supplier, const DRAWBOT_ColorRGBA* colorP,
                            DRAWBOT_BrushRef* brushP);
    DRAWBOT_Err (*NewDefaultFont)(DRAWBOT_SupplierRef supplier, float font_size,
                                  DRAWBOT_FontRef* fontP);
    DRAWBOT_Err (*ReleaseObject)(DRAWBOT_ObjectRef object);
};

#define kDRAWBOT_SurfaceSuite "DRAWBOT Surface Suite"
#define kDRAWBOT_SurfaceSuite_Version1 1
struct DRAWBOT_SurfaceSuite1 {
    DRAWBOT_Err (*SetAntiAliasPolicy)(DRAWBOT_SurfaceRef surface, DRAWBOT_AntiAliasPolicy policy);
    DRAWBOT_Err (*DrawString)(DRAWBOT_SurfaceRef surface, DRAWBOT_BrushRef brush,
                              DRAWBOT_FontRef font, const DRAWBOT_UTF16Char* text,
                              const DRAWBOT_PointF32* originP, DRAWBOT_TextAlignment alignment,
                              DRAWBOT_TextTruncation truncation, float truncation_width);
};

// Acquired with the others for one drawing; the plug-ins draw no paths.
#define kDRAWBOT_PathSuite "DRAWBOT Path Suite"
#define kDRAWBOT_PathSuite_Version1 1
struct DRAWBOT_PathSuite1 {
    void* reserved;
};
