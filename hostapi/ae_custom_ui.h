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

// Space asked for in one window; zero asks for nothing beyond the default.
struct PF_CustomUIArea {
    A_long width;
    A_long height;
    A_long alignment;
};

struct PF_CustomUIInfo {
    PF_CustomEventFlags events;
    PF_CustomUIArea comp;
    PF_CustomUIArea layer;
    PF_CustomUIArea preview;
};
