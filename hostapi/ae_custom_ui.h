// Registration of a plug-in's custom parameter interface: which of the
// host's windows send it events, and the space it asks for in each.
#pragma once

#include "ae_effect.h"

typedef A_long PF_CustomEventFlags;
enum : PF_CustomEventFlags {
    PF_CustomEFlag_NONE = 0,
    PF_CustomEFlag_COMP = 1,
    PF_CustomEFlag_LAYER = 2,
    PF_CustomEFlag_EFFECT = 4,
    PF_CustomEFlag_PREVIEW = 8,
};

typedef struct _PF_CustomUIInfo {
    A_long reserved_0;
    PF_CustomEventFlags events;
    A_long reserved_8[9];
} PF_CustomUIInfo;

// ---------------------------------------------------------------------------
// Events of the custom interface (command PF_Cmd_EVENT).

typedef A_long PF_EventType;
enum : PF_EventType {
    PF_Event_NEW_CONTEXT = 0,
    PF_Event_ACTIVATE = 1,
    PF_Event_DO_CLICK = 2,
    PF_Event_DRAG = 3,
    PF_Event_DRAW = 4,
    PF_Event_DEACTIVATE = 5,
    PF_Event_CLOSE_CONTEXT = 6,
    PF_Event_IDLE = 7,
    PF_Event_KEYDOWN = 8,
    PF_Event_ADJUST_CURSOR = 9,
};

typedef A_long PF_WindowType;
enum : PF_WindowType {
    PF_Window_NONE = -1,
    PF_Window_COMP = 0,
    PF_Window_LAYER = 1,
    PF_Window_EFFECT = 2,
};

// Where in the effect window's row of a parameter the pointer is.
typedef A_long PF_EffectArea;
enum : PF_EffectArea {
    PF_EA_NONE = 0,
    PF_EA_PARAM_TITLE = 1,
    PF_EA_CONTROL = 2,
};

typedef A_long PF_EventOutFlags;
enum : PF_EventOutFlags {
    PF_EO_NONE = 0,
    PF_EO_HANDLED_EVENT = 1,
};

typedef A_long PF_CursorType;
enum : PF_CursorType {
    PF_Cursor_CUSTOM = -1,
    PF_Cursor_NONE = 0,
    PF_Cursor_ARROW = 1,
    PF_Cursor_HAND = 14,
};

// The window an event comes from; the drawing suites reach its surface
// through it. The event passes it as a handle.
struct PF_Context {
    A_long reserved_0;
    PF_WindowType w_type;
    void* reserved_8[8];
};

struct PF_DoClickEventInfo {
    void* reserved_0[7];
    PF_Boolean send_drag;   // the host wants the click handled as a drag
    char reserved_57[7];
};

struct PF_AdjustCursorEventInfo {
    PF_Point screen_point;
    A_long reserved_8;
    PF_CursorType set_cursor;   // written by the plug-in
};

union PF_EventUnion {
    PF_DoClickEventInfo do_click;
    PF_AdjustCursorEventInfo adjust_cursor;
};

// The effect window's side of an event: the parameter whose row it
// concerns, the part of the row the pointer is in, and the row's frame in
// the window's pixels.
struct PF_EffectWindowInfo {
    PF_ParamIndex index;
    PF_EffectArea area;
    PF_LRect current_frame;
    A_long reserved_24[5];
};

struct PF_EventExtra {
    PF_Context** contextH;
    PF_EventType e_type;
    A_long reserved_12;
    PF_EventUnion u;
    PF_EffectWindowInfo effect_win;
    A_long reserved_124[20];
    PF_EventOutFlags evt_out_flags;   // written by the plug-in
};
