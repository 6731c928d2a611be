/*
 * Handles the custom UI events for one path parameter's row in the effect window: it draws the
 * path text, sets the cursor over it, and opens the file chooser on a click. FileParamEvent
 * filters events by window type and parameter index, then dispatches on the event type. While
 * drawing, any DRAWBOT_Exception becomes the returned error code. DrawPathText and
 * AdjustPathCursor both use PathTextOffset, so the hand cursor covers the same span where the text
 * starts. FileParamEventHandler is the entry point with the default empty-value text and with
 * clicks enabled.
 */
#include "framework/ui/file_param_event.h"

#include <algorithm>
#include <cmath>

#include "framework/files/utf.h"
#include "framework/ui/drawbot_objects.h"
#include "framework/ui/file_chooser_dialog.h"
#include "framework/ui/path_param_text.h"
#include "host_sdk.h"

namespace Ombrix {

namespace {

// Frame sizes in single precision, as the row is laid out.
float FrameWidth(const PF_LRect& frame) { return float(int64_t(frame.right) - frame.left + 1); }
// Width counts both edge columns (left 0, right 199 gives 200), while height is bottom minus top;
// int64_t keeps the subtraction from overflowing int32.
float FrameHeight(const PF_LRect& frame) { return float(int64_t(frame.bottom) - frame.top); }

// Draws the text in the row; a failure to convert or draw is dropped, as
// the row then simply shows nothing. A value that cannot be read draws
// nothing and is the result: it must not show as "(empty)".
PF_Err DrawTextQuietly(PF_InData* in_data, const PF_ParamDef& def, const std::string& empty_text,
                       const DRAWBOT_SurfaceSuite1* surface_suite, DRAWBOT_SurfaceRef surface,
                       DRAWBOT_BrushRef brush, DRAWBOT_FontRef font,
                       const DRAWBOT_PointF32& origin, float truncation_width) noexcept
{
    PF_Err err = PF_Err_NONE;
    try {
        std::string text;
        // A read error returns before anything is drawn, so an unreadable value is never replaced
        // by the empty text.
        if (const PF_Err read_err = PathParamText(in_data, def, text)) return read_err;
        if (text.empty()) text = empty_text;
        const std::u16string wide = Utf8ToUtf16(text);
        // Drawing starts only after the whole UTF-16 conversion has succeeded.
        err = surface_suite->SetAntiAliasPolicy(surface, kDRAWBOT_AntiAliasPolicy_High);
        if (err == PF_Err_NONE)
            err = surface_suite->DrawString(
                surface, brush, font, reinterpret_cast<const DRAWBOT_UTF16Char*>(wide.c_str()),
                &origin, kDRAWBOT_TextAlignment_Left, kDRAWBOT_TextTruncation_EndEllipsis,
                truncation_width);
    } catch (...) {
        // A value that is not UTF-8, or no memory for it: nothing is drawn.
    }
    // This holds the suite error from antialiasing or drawing. If the conversion threw, nothing
    // was set, so the result stays PF_Err_NONE.
    return err;
}

}  // namespace

// The text starts 5 units in when there is no name. Otherwise it starts at half the width plus 15,
// and never before 70: a width of 200 gives 115, and a width of 80 gives 55, which is raised to
// 70.
float PathTextOffset(const PF_LRect& frame, bool has_name)
{
    if (!has_name) return 5.0f;
    return std::max(70.0f, FrameWidth(frame) * 0.5f + 15.0f);
}

PF_Err DrawPathText(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                    PF_EventExtra* extra, int32_t file_param_index, const std::string& empty_text)
{
    const PF_ParamDef* def = PathParamDef(params, file_param_index);
    if (def == nullptr) return PF_Err_NONE;

    // The constructor acquires all four suites or throws. Declared before the brush and font, the
    // suites are released only after both objects have been released.
    DrawbotSuites drawbot(in_data, out_data);
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    DRAWBOT_DrawRef draw_ref = nullptr;
    PF_Err err = suites.EffectCustomUISuite1()->PF_GetDrawingReference(extra->contextH, &draw_ref);
    // Without a drawing reference there is nothing to draw on, so the result is returned even when
    // it is PF_Err_NONE.
    if (draw_ref == nullptr) return err;

    DRAWBOT_SurfaceRef surface = nullptr;
    DRAWBOT_SupplierRef supplier = nullptr;
    if (err == PF_Err_NONE) err = drawbot.draw()->GetSurface(draw_ref, &surface);
    if (err == PF_Err_NONE) err = drawbot.draw()->GetSupplier(draw_ref, &supplier);

    const PF_LRect& frame = extra->effect_win.current_frame;
    const float width = FrameWidth(frame);
    const float height = FrameHeight(frame);
    const float offset = PathTextOffset(frame, !PathParamNameBlank(*def));
    const float truncation_width = std::max(0.0f, width - offset);
    // The baseline sits at 70 percent of the row height, and the font is that tall too: top 10 and
    // height 20 give y 24 and size 14.
    const DRAWBOT_PointF32 origin{float(frame.left) + offset, float(frame.top) + 0.7f * height};
    const float font_size = 0.7f * height;
    // The surface and supplier errors are checked only here, after the layout is computed, and
    // still before any object is made.
    if (err != PF_Err_NONE) return err;

    // A disabled parameter draws in white at half opacity.
    const DRAWBOT_ColorRGBA color{1.0f, 1.0f, 1.0f, PathParamDisabled(*def) ? 0.5f : 1.0f};
    // Declared brush first so that the font goes first.
    DrawbotObjectRef brush(drawbot.supplier());
    // On failure NewBrush throws a DRAWBOT_Exception, which FileParamEvent catches. Any brush
    // already adopted is released during unwinding without a second throw.
    NewBrush(drawbot.supplier(), supplier, color, &brush);
    DrawbotObjectRef font(drawbot.supplier());
    NewDefaultFont(drawbot.supplier(), supplier, font_size, &font);

    // The holders release the font and then the brush after the draw returns; a release error
    // there throws from their destructors.
    return DrawTextQuietly(in_data, *def, empty_text, drawbot.surface(), surface, brush.as<DRAWBOT_BrushRef>(),
                           font.as<DRAWBOT_FontRef>(), origin, truncation_width);
}

PF_Err AdjustPathCursor(PF_ParamDef* params[], PF_EventExtra* extra, int32_t file_param_index,
                        bool click_opens_dialog)
{
    // Only the title area is handled; the cursor is left untouched in every other area.
    if (extra->effect_win.area != PF_EA_PARAM_TITLE) return PF_Err_NONE;
    PF_CursorType& cursor = extra->u.adjust_cursor.set_cursor;
    // The cursor is reset first so that clicks turned off, a missing definition and a disabled
    // parameter all end with the default cursor.
    cursor = PF_Cursor_NONE;
    const PF_ParamDef* def = PathParamDef(params, file_param_index);
    if (!click_opens_dialog || def == nullptr || PathParamDisabled(*def)) return PF_Err_NONE;
    // With a blank name, the whole title area opens the dialog.
    if (PathParamNameBlank(*def)) {
        cursor = PF_Cursor_HAND;
        return PF_Err_NONE;
    }
    const PF_LRect& frame = extra->effect_win.current_frame;
    const float start = float(frame.left) + PathTextOffset(frame, true);
    // With start at 115.7, x0 is 115, so the hand shows from h 116 through frame.right. The top
    // edge is excluded and the bottom edge included.
    const int64_t x0 = int64_t(start);   // toward zero
    const PF_Point& p = extra->u.adjust_cursor.screen_point;
    if (p.h > x0 && p.h <= frame.right && p.v > frame.top && p.v <= frame.bottom)
        cursor = PF_Cursor_HAND;
    return PF_Err_NONE;
}

PF_Err FileParamEvent(uint32_t plugin_id, PF_InData* in_data, PF_OutData* out_data,
                      PF_ParamDef* params[], PF_EffectWorld* output, PF_EventExtra* extra,
                      int32_t file_param_index, const std::string& empty_text,
                      bool click_opens_dialog, const std::string& text1, const std::string& text2)
{
    // Events without a context or window handle are ignored quietly.
    if (extra == nullptr || extra->contextH == nullptr || *extra->contextH == nullptr)
        return PF_Err_NONE;
    if ((*extra->contextH)->w_type != PF_Window_EFFECT) return PF_Err_NONE;
    // Events for other parameters in the same effect window are left alone.
    if (extra->effect_win.index != file_param_index) return PF_Err_NONE;

    switch (extra->e_type) {
    case PF_Event_DO_CLICK:
        // When the host asks for drag events, this click is turned into a drag instead of opening
        // the dialog.
        if (extra->u.do_click.send_drag) {
            extra->e_type = PF_Event_DRAG;
            return PF_Err_NONE;
        }
        if (!click_opens_dialog) return PF_Err_NONE;
        return FileChooserDialog(plugin_id, in_data, out_data, params, file_param_index, text1,
                                 text2);
    case PF_Event_DRAW: {
        PF_Err err = PF_Err_NONE;
        try {
            err = DrawPathText(in_data, out_data, params, extra, file_param_index, empty_text);
        } catch (const DRAWBOT_Exception& e) {
            err = e.code();
        }
        // The draw is marked handled even when it failed, so the host does not also draw the
        // default row.
        extra->evt_out_flags = PF_EO_HANDLED_EVENT;
        return err;
    }
    case PF_Event_ADJUST_CURSOR:
        return AdjustPathCursor(params, extra, file_param_index, click_opens_dialog);
    // Every other event type is accepted without action.
    default:
        return PF_Err_NONE;
    }
}

PF_Err FileParamEventHandler(uint32_t plugin_id, PF_InData* in_data, PF_OutData* out_data,
                             PF_ParamDef* params[], PF_EffectWorld* output, void* extra,
                             int32_t file_param_index)
{
    // The handler passes the default empty-value text, enables clicks and gives two empty strings
    // for text1 and text2.
    return FileParamEvent(plugin_id, in_data, out_data, params, output,
                          static_cast<PF_EventExtra*>(extra), file_param_index, kEmptyPathText,
                          true, std::string(), std::string());
}

}  // namespace Ombrix
