// The effect window's custom interface: events sent to the plug-in, and a
// drawing surface that keeps what is drawn on it instead of showing it.
#include "drawing.h"

#include <mutex>
#include <unordered_map>

#include "state.h"

// The one surface of the effect window; its supplier and drawing reference.
struct _DRAWBOT_DrawRef {
    int unused;
};
struct _DRAWBOT_Supplier {
    int unused;
};
struct _DRAWBOT_Surface {
    DRAWBOT_AntiAliasPolicy anti_alias;
};
struct _DRAWBOT_Object {
    enum Kind { kBrush, kFont } kind;
    DRAWBOT_ColorRGBA color;   // brush
    float size;                // font
};

namespace hostemu {

using namespace detail;

namespace {

#define HOSTEMU_DRAW_HIT(fn)                                  \
    if (PF_Err err = g_host->faults.Hit(Fn::fn)) return err;

// The window's host data when it offers a surface.
int g_window_with_surface = 0;
constexpr A_long kContextMagic = 0x45565443;   // tags the host's own contexts

_DRAWBOT_DrawRef g_draw_ref{0};
_DRAWBOT_Supplier g_supplier{0};
_DRAWBOT_Surface g_surface{kDRAWBOT_AntiAliasPolicy_None};

// Live brushes and fonts (owned here; a leak shows in the host's report).
std::unordered_map<DRAWBOT_ObjectRef, std::unique_ptr<_DRAWBOT_Object>>& Objects()
{
    static std::unordered_map<DRAWBOT_ObjectRef, std::unique_ptr<_DRAWBOT_Object>> objects;
    return objects;
}

const _DRAWBOT_Object* LiveObject(DRAWBOT_ObjectRef ref, _DRAWBOT_Object::Kind kind)
{
    std::lock_guard<std::mutex> lock(g_host->mutex);
    auto it = Objects().find(ref);
    return it != Objects().end() && it->second->kind == kind ? it->second.get() : nullptr;
}

DRAWBOT_Err NewObject(const _DRAWBOT_Object& made, DRAWBOT_ObjectRef* out)
{
    auto object = std::make_unique<_DRAWBOT_Object>(made);
    std::lock_guard<std::mutex> lock(g_host->mutex);
    *out = object.get();
    Objects().emplace(object.get(), std::move(object));
    ++g_host->drawbot_objects;
    return kDRAWBOT_Err_None;
}

// --- Custom UI suite ------------------------------------------------------------

PF_Err GetDrawingReference(const PF_ContextH context, DRAWBOT_DrawRef* ref)
{
    if (ref) *ref = nullptr;
    HOSTEMU_DRAW_HIT(PF_GetDrawingReference)
    if (!ref || !context || context->magic != kContextMagic) return PF_Err_BAD_CALLBACK_PARAM;
    if (context->host_window == &g_window_with_surface) *ref = &g_draw_ref;
    return PF_Err_NONE;
}

// --- Draw suite -------------------------------------------------------------------

DRAWBOT_Err GetSupplier(DRAWBOT_DrawRef ref, DRAWBOT_SupplierRef* supplier)
{
    if (supplier) *supplier = nullptr;
    HOSTEMU_DRAW_HIT(GetSupplier)
    if (ref != &g_draw_ref || !supplier) return kDRAWBOT_Err_BadParameter;
    *supplier = &g_supplier;
    return kDRAWBOT_Err_None;
}

DRAWBOT_Err GetSurface(DRAWBOT_DrawRef ref, DRAWBOT_SurfaceRef* surface)
{
    if (surface) *surface = nullptr;
    HOSTEMU_DRAW_HIT(GetSurface)
    if (ref != &g_draw_ref || !surface) return kDRAWBOT_Err_BadParameter;
    *surface = &g_surface;
    return kDRAWBOT_Err_None;
}

// --- Supplier suite ---------------------------------------------------------------

DRAWBOT_Err NewBrush(DRAWBOT_SupplierRef supplier, const DRAWBOT_ColorRGBA* color,
                     DRAWBOT_BrushRef* brush)
{
    if (brush) *brush = nullptr;
    HOSTEMU_DRAW_HIT(NewBrush)
    if (supplier != &g_supplier || !color || !brush) return kDRAWBOT_Err_BadParameter;
    return NewObject({_DRAWBOT_Object::kBrush, *color, 0}, brush);
}

DRAWBOT_Err NewDefaultFont(DRAWBOT_SupplierRef supplier, float size, DRAWBOT_FontRef* font)
{
    if (font) *font = nullptr;
    HOSTEMU_DRAW_HIT(NewDefaultFont)
    if (supplier != &g_supplier || !font) return kDRAWBOT_Err_BadParameter;
    return NewObject({_DRAWBOT_Object::kFont, {}, size}, font);
}

DRAWBOT_Err ReleaseObject(DRAWBOT_ObjectRef object)
{
    {
        std::unique_lock<std::mutex> lock(g_host->mutex);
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

DRAWBOT_Err SetAntiAliasPolicy(DRAWBOT_SurfaceRef surface, DRAWBOT_AntiAliasPolicy policy)
{
    HOSTEMU_DRAW_HIT(SetAntiAliasPolicy)
    if (surface != &g_surface) return kDRAWBOT_Err_BadParameter;
    surface->anti_alias = policy;
    return kDRAWBOT_Err_None;
}

DRAWBOT_Err DrawString(DRAWBOT_SurfaceRef surface, DRAWBOT_BrushRef brush, DRAWBOT_FontRef font,
                       const DRAWBOT_UTF16Char* text, const DRAWBOT_PointF32* origin,
                       DRAWBOT_TextAlignment alignment, DRAWBOT_TextTruncation truncation,
                       float truncation_width)
{
    HOSTEMU_DRAW_HIT(DrawString)
    const _DRAWBOT_Object* b = LiveObject(brush, _DRAWBOT_Object::kBrush);
    const _DRAWBOT_Object* f = LiveObject(font, _DRAWBOT_Object::kFont);
    if (surface != &g_surface || !b || !f || !text || !origin) {
        g_host->Problem("DrawString: bad surface, brush, font, text or origin");
        return kDRAWBOT_Err_BadParameter;
    }
    DrawnText drawn;
    for (const DRAWBOT_UTF16Char* p = text; *p != 0; ++p) drawn.text += char16_t(*p);
    drawn.origin = *origin;
    drawn.font_size = f->size;
    drawn.color = b->color;
    drawn.alignment = alignment;
    drawn.truncation = truncation;
    drawn.truncation_width = truncation_width;
    drawn.anti_alias = surface->anti_alias;
    g_host->drawn.push_back(std::move(drawn));
    return kDRAWBOT_Err_None;
}

}  // namespace

namespace detail {

const PF_EffectCustomUISuite1 kEffectCustomUISuite1 = {GetDrawingReference};
const DRAWBOT_DrawbotSuite1 kDrawbotDrawSuite1 = {GetSupplier, GetSurface};
const DRAWBOT_SupplierSuite1 kDrawbotSupplierSuite1 = {NewBrush, NewDefaultFont, ReleaseObject};
const DRAWBOT_SurfaceSuite1 kDrawbotSurfaceSuite1 = {SetAntiAliasPolicy, DrawString};
const DRAWBOT_PathSuite1 kDrawbotPathSuite1 = {nullptr};

}  // namespace detail

PF_Err Effect::SendEvent(const UiEvent& event, UiEventResult* result)
{
    Host::State& h = *state_->host;
    PF_ContextRecord context{event.window, kContextMagic,
                             event.surface ? &g_window_with_surface : nullptr};
    PF_EventExtra extra{};
    extra.e_type = event.type;
    extra.contextH = &context;
    extra.effect_win = {event.param, event.area, event.frame};
    switch (event.type) {
    case PF_Event_DO_CLICK:
    case PF_Event_DRAG:
        extra.u.do_click = {event.point, 1, false, event.send_drag};
        break;
    case PF_Event_ADJUST_CURSOR:
        extra.u.adjust_cursor = {event.point, 0, PF_Cursor_ARROW};
        break;
    case PF_Event_DRAW:
        extra.u.draw = {event.frame};
        break;
    default:
        break;
    }
    g_surface.anti_alias = kDRAWBOT_AntiAliasPolicy_None;
    h.drawn.clear();
    const PF_Err err = Send(PF_Cmd_EVENT, &extra);
    if (result) {
        result->type = extra.e_type;
        result->out_flags = extra.evt_out_flags;
        result->cursor = event.type == PF_Event_ADJUST_CURSOR ? extra.u.adjust_cursor.set_cursor
                                                              : PF_Cursor_ARROW;
        result->drawn = h.drawn;
    }
    return err;
}

}  // namespace hostemu
