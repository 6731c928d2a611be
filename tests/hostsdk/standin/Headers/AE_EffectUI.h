// Stand-in SDK (tests only): the custom interface. Completes the record
// whose tag AE_Effect.h names.
#pragma once

#include "AE_Effect.h"

typedef A_long PF_CustomEventFlags;
// These are distinct bits that combine in the events field, for example COMP | EFFECT = 5.
enum {
    PF_CustomEFlag_NONE = 0,
    PF_CustomEFlag_COMP = 1L << 0,
    PF_CustomEFlag_LAYER = 1L << 1,
    PF_CustomEFlag_EFFECT = 1L << 2,
    PF_CustomEFlag_PREVIEW = 1L << 3
};

struct _PF_CustomUIInfo {
    A_long standin_0;
    // events sits at byte 4 of a 44-byte record.
    PF_CustomEventFlags events;
    A_long standin_8[9];
};

typedef A_long PF_EventType;
// Event types are numbered by position from 0 to 9, and PF_EventExtra's e_type holds one of them.
enum {
    PF_Event_NEW_CONTEXT = 0,
    PF_Event_ACTIVATE,
    PF_Event_DO_CLICK,
    PF_Event_DRAG,
    PF_Event_DRAW,
    PF_Event_DEACTIVATE,
    PF_Event_CLOSE_CONTEXT,
    PF_Event_IDLE,
    PF_Event_KEYDOWN,
    PF_Event_ADJUST_CURSOR
};

typedef A_long PF_WindowType;
enum {
    PF_Window_NONE = -1,
    PF_Window_COMP = 0,
    PF_Window_LAYER,
    PF_Window_EFFECT
};

typedef A_long PF_EffectArea;
enum { PF_EA_NONE = 0, PF_EA_PARAM_TITLE, PF_EA_CONTROL };

typedef A_long PF_EventOutFlags;
enum { PF_EO_NONE = 0, PF_EO_HANDLED_EVENT = 1L << 0 };

typedef A_long PF_CursorType;
enum {
    // The values are not consecutive: -1, 0, 1 and 14.
    PF_Cursor_CUSTOM = -1,
    PF_Cursor_NONE = 0,
    PF_Cursor_ARROW = 1,
    PF_Cursor_HAND = 14
};

// PF_ContextH is a pointer to a pointer to this record, the form that PF_EventExtra's contextH
// holds. w_type sits at byte 4.
typedef struct PF_Context {
    A_long standin_0;
    PF_WindowType w_type;
    void* standin_8[8];
} PF_Context, *PF_ContextPtr, **PF_ContextH;

typedef struct {
    void* standin_0[7];
    PF_Boolean send_drag;
    char standin_57[7];
} PF_DoClickEventInfo;

typedef struct {
    PF_Point screen_point;
    A_long standin_8;
    PF_CursorType set_cursor;
} PF_AdjustCursorEventInfo;

// do_click (64 bytes) and adjust_cursor (16 bytes) share storage, so only the member matching the
// event in e_type holds its own data.
typedef union {
    PF_DoClickEventInfo do_click;
    PF_AdjustCursorEventInfo adjust_cursor;
} PF_EventUnion;

typedef struct {
    PF_ParamIndex index;
    PF_EffectArea area;
    PF_LRect current_frame;
    A_long standin_24[5];
} PF_EffectWindowInfo;

typedef struct {
    // With 8-byte pointers, u starts at byte 16, effect_win at 80 and evt_out_flags at 204, for
    // 208 bytes.
    PF_ContextH contextH;
    PF_EventType e_type;
    A_long standin_12;
    PF_EventUnion u;
    PF_EffectWindowInfo effect_win;
    A_long standin_124[20];
    PF_EventOutFlags evt_out_flags;
} PF_EventExtra;
