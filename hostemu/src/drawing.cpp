// The effect window's custom interface: events sent to the plug-in, and a
// drawing surface that keeps what is drawn on it instead of showing it.
#include "drawing.h"

#include <mutex>
#include <unordered_map>

#include "state.h"

// The one surface of the effect window; its supplier and drawing reference.
struct _DRAWBOT_DrawRef {
    // Each reference type is matched by address against the single instance below, so its contents
    // are never read.
    int unused;
};
struct _DRAWBOT_SupplierRef {
    int unused;
};
// The surface holds only the anti-alias policy, which DrawString copies into every record it
// makes.
struct _DRAWBOT_SurfaceRef {
    DRAWBOT_AntiAliasPolicy anti_alias;
};
// Brushes and fonts: one record, reached through either kind's reference.
struct _DRAWBOT_ObjectRef {
    // LiveObject checks the kind, so a font reference passed as a brush, or the reverse, is
    // rejected.
    enum Kind { kBrush, kFont } kind;
    DRAWBOT_ColorRGBA color;   // brush
    float size;                // font
};

namespace hostemu {

using namespace detail;

namespace {

// Returns the injected fault's error from the calling function; callers clear their out-parameters
// first, so a failed call leaves them null.
#define HOSTEMU_DRAW_HIT(fn)                                  \
    if (PF_Err err = g_host->faults.Hit(Fn::fn)) return err;

// The window's host data when it offers a surface.
int g_window_with_surface = 0;
// SendEvent writes this tag into reserved_0 and GetDrawingReference rejects any context without
// it.
constexpr A_long kContextMagic = 0x45565443;   // tags the host's own contexts

// The single draw reference, supplier and surface that the suites hand out and compare against.
_DRAWBOT_DrawRef g_draw_ref{0};
_DRAWBOT_SupplierRef g_supplier{0};
_DRAWBOT_SurfaceRef g_surface{kDRAWBOT_AntiAliasPolicy_None};

using _DRAWBOT_Object = _DRAWBOT_ObjectRef;

// Live brushes and fonts (owned here; a leak shows in the host's report).
std::unordered_map<DRAWBOT_ObjectRef, std::unique_ptr<_DRAWBOT_Object>>& Objects()
{
    // A function-local static, built on first use, so it exists before any brush or font is made.
    static std::unordered_map<DRAWBOT_ObjectRef, std::unique_ptr<_DRAWBOT_Object>> objects;
    return objects;
}

template <class Ref>
DRAWBOT_ObjectRef AsObject(Ref ref) { return reinterpret_cast<DRAWBOT_ObjectRef>(ref); }

// The lookup holds the host mutex; an unknown reference or one of the other kind gives null, and
// the returned record is used after the lock is dropped.
const _DRAWBOT_Object* LiveObject(DRAWBOT_ObjectRef ref, _DRAWBOT_Object::Kind kind)
{
    std::lock_guard<std::mutex> lock(g_host->mutex);
    auto it = Objects().find(ref);
    return it != Objects().end() && it->second->kind == kind ? it->second.get() : nullptr;
}

template <class Ref>
SPErr NewObject(const _DRAWBOT_Object& made, Ref* out)
{
    // The record is allocated before the lock is taken; the map owns it, keyed by its own address,
    // which is also the reference handed to the plug-in, and drawbot_objects counts it until
    // ReleaseObject.
    auto object = std::make_unique<_DRAWBOT_Object>(made);
    std::lock_guard<std::mutex> lock(g_host->mutex);
    *out = reinterpret_cast<Ref>(object.get());
    Objects().emplace(object.get(), std::move(object));
    ++g_host->drawbot_objects;
    return kSPNoError;
}

// --- Custom UI suite ------------------------------------------------------------

PF_Err GetDrawingReference(PF_Context** contextH, DRAWBOT_DrawRef* ref)
{
    // Cleared first so that every failure, the injected one included, leaves the plug-in a null
    // reference.
    if (ref) *ref = nullptr;
    HOSTEMU_DRAW_HIT(PF_GetDrawingReference)
    const PF_Context* context = contextH ? *contextH : nullptr;
    // A context not made by SendEvent, or a missing one, is rejected.
    if (!ref || !context || context->reserved_0 != kContextMagic) return PF_Err_BAD_CALLBACK_PARAM;
    // A window without a surface still succeeds, with a null reference the plug-in must check.
    if (context->reserved_8[0] == &g_window_with_surface) *ref = &g_draw_ref;
    return PF_Err_NONE;
}

// --- Draw suite -------------------------------------------------------------------

SPErr GetSupplier(DRAWBOT_DrawRef ref, DRAWBOT_SupplierRef* supplier)
{
    if (supplier) *supplier = nullptr;
    HOSTEMU_DRAW_HIT(GetSupplier)
    if (ref != &g_draw_ref || !supplier) return kDRAWBOT_Err_BadParameter;
    *supplier = &g_supplier;
    return kSPNoError;
}

SPErr GetSurface(DRAWBOT_DrawRef ref, DRAWBOT_SurfaceRef* surface)
{
    if (surface) *surface = nullptr;
    HOSTEMU_DRAW_HIT(GetSurface)
    if (ref != &g_draw_ref || !surface) return kDRAWBOT_Err_BadParameter;
    *surface = &g_surface;
    return kSPNoError;
}

// --- Supplier suite ---------------------------------------------------------------

SPErr NewBrush(DRAWBOT_SupplierRef supplier, const DRAWBOT_ColorRGBA* color,
                     DRAWBOT_BrushRef* brush)
{
    if (brush) *brush = nullptr;
    HOSTEMU_DRAW_HIT(NewBrush)
    if (supplier != &g_supplier || !color || !brush) return kDRAWBOT_Err_BadParameter;
    // A brush keeps the color; its size stays zero.
    return NewObject({_DRAWBOT_Object::kBrush, *color, 0}, brush);
}

SPErr NewDefaultFont(DRAWBOT_SupplierRef supplier, float size, DRAWBOT_FontRef* font)
{
    if (font) *font = nullptr;
    HOSTEMU_DRAW_HIT(NewDefaultFont)
    if (supplier != &g_supplier || !font) return kDRAWBOT_Err_BadParameter;
    // A font keeps the size; its color stays zero.
    return NewObject({_DRAWBOT_Object::kFont, {}, size}, font);
}

SPErr ReleaseObject(DRAWBOT_ObjectRef object)
{
    {
        std::unique_lock<std::mutex> lock(g_host->mutex);
        // An unknown reference, or a second release of the same one, is reported after the lock is
        // dropped and returns an error with the count unchanged.
        if (Objects().erase(object) == 0) {
            lock.unlock();
            g_host->Problem("ReleaseObject: not a live brush or font");
            return kDRAWBOT_Err_BadParameter;
        }
        --g_host->drawbot_objects;
    }
    // An injected failure comes after the release, so that a test sees the
    // error without a leak.
    return g_host->faults.Hit(Fn::ReleaseObject);
}

// --- Surface suite ----------------------------------------------------------------

SPErr SetAntiAliasPolicy(DRAWBOT_SurfaceRef surface, DRAWBOT_AntiAliasPolicy policy)
{
    HOSTEMU_DRAW_HIT(SetAntiAliasPolicy)
    if (surface != &g_surface) return kDRAWBOT_Err_BadParameter;
    // The policy holds until SendEvent resets it to None before the next event.
    surface->anti_alias = policy;
    return kSPNoError;
}

// Records the text instead of drawing it; each record carries a copy of the font size, brush color
// and current policy, so releasing the brush or font later leaves it unchanged.
SPErr DrawString(DRAWBOT_SurfaceRef surface, DRAWBOT_BrushRef brush, DRAWBOT_FontRef font,
                       const DRAWBOT_UTF16Char* text, const DRAWBOT_PointF32* origin,
                       DRAWBOT_TextAlignment alignment, DRAWBOT_TextTruncation truncation,
                       float truncation_width)
{
    HOSTEMU_DRAW_HIT(DrawString)
    const _DRAWBOT_Object* b = LiveObject(AsObject(brush), _DRAWBOT_Object::kBrush);
    const _DRAWBOT_Object* f = LiveObject(AsObject(font), _DRAWBOT_Object::kFont);
    // Any bad argument is reported and nothing is recorded.
    if (surface != &g_surface || !b || !f || !text || !origin) {
        g_host->Problem("DrawString: bad surface, brush, font, text or origin");
        return kDRAWBOT_Err_BadParameter;
    }
    DrawnText drawn;
    // UTF-16 units are copied one by one up to the terminating zero, without decoding surrogate
    // pairs.
    for (const DRAWBOT_UTF16Char* p = text; *p != 0; ++p) drawn.text += char16_t(*p);
    drawn.origin = *origin;
    drawn.font_size = f->size;
    drawn.color = b->color;
    drawn.alignment = alignment;
    drawn.truncation = truncation;
    drawn.truncation_width = truncation_width;
    drawn.anti_alias = surface->anti_alias;
    // The record joins the host's list, which SendEvent clears before each event.
    g_host->drawn.push_back(std::move(drawn));
    return kSPNoError;
}

}  // namespace

namespace detail {

// Each function in the host's slot; slots the plug-ins never call stay empty.
const PF_EffectCustomUISuite1 kEffectCustomUISuite1 = {GetDrawingReference};
// Members in declaration order; the next two suites are built in lambdas so that only the named
// slots are set and the rest stay null.
const DRAWBOT_DrawbotSuite1 kDrawbotDrawSuite1 = {GetSupplier, GetSurface};
const DRAWBOT_SupplierSuite1 kDrawbotSupplierSuite1 = [] {
    DRAWBOT_SupplierSuite1 s{};
    s.NewBrush = NewBrush;
    s.NewDefaultFont = NewDefaultFont;
    s.ReleaseObject = ReleaseObject;
    return s;
}();
const DRAWBOT_SurfaceSuite1 kDrawbotSurfaceSuite1 = [] {
    DRAWBOT_SurfaceSuite1 s{};
    s.SetAntiAliasPolicy = SetAntiAliasPolicy;
    s.DrawString = DrawString;
    return s;
}();
// Every path slot is null.
const DRAWBOT_PathSuite1 kDrawbotPathSuite1 = {};

}  // namespace detail

// The context and the pointer to it live on this stack frame, so the handle the plug-in receives
// is valid only during the Send call.
PF_Err Effect::SendEvent(const UiEvent& event, UiEventResult* result)
{
    Host::State& h = *state_->host;
    // The window's context, passed as a handle; the host's own tag and
    // window sit in its reserved members.
    PF_Context context{};
    context.reserved_0 = kContextMagic;
    context.w_type = event.window;
    // The address of g_window_with_surface marks a window with a surface; GetDrawingReference
    // compares against it.
    context.reserved_8[0] = event.surface ? &g_window_with_surface : nullptr;
    PF_Context* context_ptr = &context;
    PF_EventExtra extra{};
    extra.e_type = event.type;
    extra.contextH = &context_ptr;
    extra.effect_win.index = event.param;
    extra.effect_win.area = event.area;
    extra.effect_win.current_frame = event.frame;
    switch (event.type) {
    case PF_Event_DO_CLICK:
    case PF_Event_DRAG:
        // send_drag is passed only for clicks and drags; other event types leave the union zeroed.
        extra.u.do_click.send_drag = event.send_drag;
        break;
    case PF_Event_ADJUST_CURSOR:
        extra.u.adjust_cursor.screen_point = event.point;
        // Preset to the arrow, so a plug-in that leaves the cursor alone reports the arrow.
        extra.u.adjust_cursor.set_cursor = PF_Cursor_ARROW;
        break;
    default:
        break;
    }
    // Policy and record are reset before the command, so the result holds only what this event
    // drew.
    g_surface.anti_alias = kDRAWBOT_AntiAliasPolicy_None;
    h.drawn.clear();
    const PF_Err err = Send(PF_Cmd_EVENT, &extra);
    if (result) {
        result->type = extra.e_type;
        result->out_flags = extra.evt_out_flags;
        // The cursor is read back only for cursor events; every other type reports the arrow.
        result->cursor = event.type == PF_Event_ADJUST_CURSOR ? extra.u.adjust_cursor.set_cursor
                                                              : PF_Cursor_ARROW;
        // The drawn texts are copied even when the command failed.
        result->drawn = h.drawn;
    }
    return err;
}

}  // namespace hostemu
