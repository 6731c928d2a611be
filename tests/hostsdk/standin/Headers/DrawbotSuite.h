// Stand-in SDK (tests only): the drawing suites of custom interfaces. Their
// calls answer SPErr; there is no error type or code of their own.
#pragma once

#include <stdint.h>

#include "SPBasic.h"

// Each handle points to its own incomplete struct, so handles of different kinds never convert to
// one another. Passing a brush or font to ReleaseObject, which takes DRAWBOT_ObjectRef, therefore
// needs an explicit cast.
typedef struct _DRAWBOT_DrawRef* DRAWBOT_DrawRef;
typedef struct _DRAWBOT_SupplierRef* DRAWBOT_SupplierRef;
typedef struct _DRAWBOT_SurfaceRef* DRAWBOT_SurfaceRef;
typedef struct _DRAWBOT_ObjectRef* DRAWBOT_ObjectRef;
typedef struct _DRAWBOT_BrushRef* DRAWBOT_BrushRef;
typedef struct _DRAWBOT_FontRef* DRAWBOT_FontRef;

// DrawString takes its text as these 16-bit code units.
typedef uint16_t DRAWBOT_UTF16Char;

typedef struct {
    float red, green, blue, alpha;
} DRAWBOT_ColorRGBA;

typedef struct {
    float x, y;
} DRAWBOT_PointF32;

// The policy is a fixed 32-bit integer, with its constants in an anonymous enum, so its size does
// not depend on how the compiler sizes enums. None, Low and High are 0, 1 and 2.
typedef int32_t DRAWBOT_AntiAliasPolicy;
enum {
    kDRAWBOT_AntiAliasPolicy_None = 0,
    kDRAWBOT_AntiAliasPolicy_Low,
    kDRAWBOT_AntiAliasPolicy_High
};

typedef int32_t DRAWBOT_TextAlignment;
enum {
    kDRAWBOT_TextAlignment_Left = 0,
    kDRAWBOT_TextAlignment_Center,
    kDRAWBOT_TextAlignment_Right
};

// Among truncation values, only 0 and 2 have names.
typedef int32_t DRAWBOT_TextTruncation;
enum {
    kDRAWBOT_TextTruncation_None = 0,
    kDRAWBOT_TextTruncation_EndEllipsis = 2
};

#define kDRAWBOT_DrawSuite "DRAWBOT Draw Suite"
#define kDRAWBOT_DrawSuite_Version1 1
// GetSupplier and GetSurface both start from the same DRAWBOT_DrawRef. The supplier makes brushes
// and fonts, and the surface draws with them.
typedef struct DRAWBOT_DrawbotSuite1 {
    SPErr (*GetSupplier)(DRAWBOT_DrawRef drawRef, DRAWBOT_SupplierRef* supplierP);
    SPErr (*GetSurface)(DRAWBOT_DrawRef drawRef, DRAWBOT_SurfaceRef* surfaceP);
} DRAWBOT_DrawbotSuite1;

#define kDRAWBOT_SupplierSuite "DRAWBOT Supplier Suite"
#define kDRAWBOT_SupplierSuite_Version1 1
// NewBrush is entry 1, NewDefaultFont entry 4 and ReleaseObject entry 12, the last of 13. Each
// must keep that index for calls through the table to land right.
typedef struct DRAWBOT_SupplierSuite1 {
    void* standin_slot0;
    SPErr (*NewBrush)(DRAWBOT_SupplierRef supplier, const DRAWBOT_ColorRGBA* colorP,
                      DRAWBOT_BrushRef* brushP);
    void* standin_slots2[2];
    SPErr (*NewDefaultFont)(DRAWBOT_SupplierRef supplier, float font_size, DRAWBOT_FontRef* fontP);
    void* standin_slots5[7];
    SPErr (*ReleaseObject)(DRAWBOT_ObjectRef object);
} DRAWBOT_SupplierSuite1;

#define kDRAWBOT_SurfaceSuite "DRAWBOT Surface Suite"
#define kDRAWBOT_SurfaceSuite_Version1 1
// DrawString sits at index 9 and SetAntiAliasPolicy at 13, of 17 entries.
typedef struct DRAWBOT_SurfaceSuite1 {
    void* standin_slots0[9];
    SPErr (*DrawString)(DRAWBOT_SurfaceRef surface, DRAWBOT_BrushRef brush, DRAWBOT_FontRef font,
                        const DRAWBOT_UTF16Char* text, const DRAWBOT_PointF32* originP,
                        DRAWBOT_TextAlignment alignment, DRAWBOT_TextTruncation truncation,
                        float truncation_width);
    void* standin_slots10[3];
    SPErr (*SetAntiAliasPolicy)(DRAWBOT_SurfaceRef surface, DRAWBOT_AntiAliasPolicy policy);
    void* standin_slots14[3];
} DRAWBOT_SurfaceSuite1;

#define kDRAWBOT_PathSuite "DRAWBOT Path Suite"
#define kDRAWBOT_PathSuite_Version1 1
// Six slots and no named call: the suite can be acquired, but nothing is called through it by
// name.
typedef struct DRAWBOT_PathSuite1 {
    void* standin_slots0[6];
} DRAWBOT_PathSuite1;
