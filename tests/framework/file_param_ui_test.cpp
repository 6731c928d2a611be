// The file-path parameter's row (drawing, cursor, click) and its file
// dialog script, driven through the effect host on a plug-in whose one
// parameter is the file-path parameter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "file_param_ui_plugin/file_param_ui_probe.h"
#include "framework/ui/file_chooser_dialog.h"
#include "framework/ui/file_param_event.h"
#include "hostemu/host.h"
#include "hostemu/library.h"

namespace Ombrix {
namespace {

using hostemu::Host;
using hostemu::UiEvent;
using hostemu::UiEventResult;
using testing::FileParamUiProbe;

constexpr int kFileParam = 1;
const std::string kGrdTitleEscaped =
    "\\u0047\\u0072\\u0064\\u0020\\u0046\\u0069\\u006c\\u0065\\u0028\\u002e\\u0067\\u0072"
    "\\u0064\\u0029";

// ---------------------------------------------------------------------------
// The script text.

TEST(DialogScript, FragmentsHaveTheirFixedLengthsAndTabs)
{
    // The fragment lengths are pinned, so any edit to the script text fails here first.
    EXPECT_EQ(kDialogScriptFragments[0].size(), 293u);
    EXPECT_EQ(kDialogScriptFragments[1].size(), 141u);
    EXPECT_EQ(kDialogScriptFragments[2].size(), 59u);
    EXPECT_EQ(kDialogScriptFragments[3].size(), 712u);
    // In the built script the path goes right after fragment 2, which begins with this text.
    EXPECT_TRUE(kDialogScriptFragments[2].starts_with("    ui.path"));
    // Six tabs, all in the ".." button's handler, none elsewhere.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(kDialogScriptFragments[k].find('\t'), std::string::npos);
    const std::string_view last = kDialogScriptFragments[3];
    // The three checks below account for all six tabs: 2 + 3 + 1.
    EXPECT_EQ(std::count(last.begin(), last.end(), '\t'), 6);
    EXPECT_NE(last.find("function() {\t\tvar file"), std::string::npos);
    EXPECT_NE(last.find("if (file !== null) {\t\t\tui.path"), std::string::npos);
    EXPECT_NE(last.find("}\t };"), std::string::npos);
    // One line: the script holds no line break.
    for (const std::string_view fragment : kDialogScriptFragments)
        EXPECT_EQ(fragment.find_first_of("\r\n"), std::string::npos);
}

TEST(DialogScript, ToHexStringIsLowercaseWithoutLeadingZeros)
{
    const struct {
        uint32_t value;
        const char* hex;
    } cases[] = {{0, "0"}, {9, "9"}, {10, "a"}, {16, "10"}, {255, "ff"}, {0xd83d, "d83d"},
                 {0x1234abcd, "1234abcd"}, {0xffffffff, "ffffffff"}};
    // ToHexString does no padding (16 gives "10" and 0 gives "0"). The four-digit form seen in
    // EscapeForScript's output is therefore made there.
    for (const auto& c : cases) EXPECT_EQ(ToHexString(c.value), c.hex) << c.value;
}

TEST(DialogScript, EveryUtf16UnitBecomesOneEscape)
{
    EXPECT_EQ(EscapeForScript(u""), "");
    EXPECT_EQ(EscapeForScript(u"A/\u00e9"), "\\u0041\\u002f\\u00e9");
    // A code point above U+FFFF is two UTF-16 units, so it produces two escapes.
    EXPECT_EQ(EscapeForScript(u"\U0001F600"), "\\ud83d\\ude00");   // one escape per surrogate
    EXPECT_EQ(EscapeForScript(u"'\\\n"), "\\u0027\\u005c\\u000a");
    // The explicit length of 2 keeps the embedded NUL, which is escaped like any other unit.
    EXPECT_EQ(EscapeForScript(std::u16string(u"\uffff\u0000", 2)), "\\uffff\\u0000");
}

TEST(DialogScript, TitleAndPathGoBetweenTheFragments)
{
    const std::string script = BuildDialogScript("Grd File(.grd)", "C:\\x\u00e9.grd");
    const std::string expected = std::string(kDialogScriptFragments[0]) + kGrdTitleEscaped +
                                 std::string(kDialogScriptFragments[1]) +
                                 std::string(kDialogScriptFragments[2]) +
                                 "\\u0043\\u003a\\u005c\\u0078\\u00e9\\u002e\\u0067\\u0072\\u0064" +
                                 std::string(kDialogScriptFragments[3]);
    EXPECT_EQ(script, expected);
    // Text that is not UTF-8 enters empty; the dialog still opens.
    EXPECT_EQ(BuildDialogScript("\xff", "a\xc3"),
              std::string(kDialogScriptFragments[0]) + std::string(kDialogScriptFragments[1]) +
                  std::string(kDialogScriptFragments[2]) + std::string(kDialogScriptFragments[3]));
}

// ---------------------------------------------------------------------------
// The row and the dialog through the host.

class FileParamUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(host.Load(OMBRIX_FILE_PARAM_UI_PLUGIN, &error)) << error;
        void* library = hostemu::OpenLibrary(OMBRIX_FILE_PARAM_UI_PLUGIN, nullptr);
        ASSERT_NE(library, nullptr);
        probe = static_cast<FileParamUiProbe*>(hostemu::LibrarySymbol(library, "OmbrixFileParamUiProbe"));
        hostemu::CloseLibrary(library);
        ASSERT_NE(probe, nullptr);
        *probe = FileParamUiProbe{};
    }

    void Start(const char* name = "Grd File(.grd)")
    {
        // Copies at most 31 bytes. The reset above leaves byte 31 zero, so the name stays
        // terminated. This must run before host.Start, because the plug-in reads the name at
        // parameter setup.
        std::strncpy(probe->name, name, sizeof probe->name - 1);
        ASSERT_EQ(host.Start(), PF_Err_NONE);
        ExpectClean("start");
    }

    // Nothing is left behind by any command.
    void ExpectClean(const std::string& after)
    {
        // Problems are cleared after the check, so the next call sees only what the following
        // commands record.
        EXPECT_EQ(host.ProblemText(), "") << "after " << after;
        EXPECT_TRUE(host.Leaks().empty()) << "after " << after;
        host.ClearProblems();
    }

    void SetPath(const std::string& text)
    {
        host.effect().SetValue(kFileParam, hostemu::Value::Text(text));
    }
    std::string Path() { return host.effect().ValueAt(kFileParam, 0).text; }

    void Disable(bool disabled)
    {
        probe->disable = disabled;
        // The host's interface update runs the plug-in's UpdateParamsUI, which reads
        // probe->disable.
        ASSERT_EQ(host.effect().UpdateParamsUI(), PF_Err_NONE);
        ASSERT_EQ(host.effect().disabled(kFileParam), disabled);
    }

    PF_Err Click(const std::optional<std::string>& answer, bool send_drag = false,
                 UiEventResult* result = nullptr)
    {
        // The answer the host gives back for the next dialog script. As the tests show, "1"
        // followed by the path confirms, "0" cancels and nullopt stands for no script engine.
        host.SetScriptResult(answer);
        UiEvent click{.type = PF_Event_DO_CLICK, .param = kFileParam, .point = {10, 5},
                      .send_drag = send_drag};
        const PF_Err err = host.effect().SendEvent(click, result);
        // Taken from the output of the host's last command, which is the click just sent.
        refreshed = (host.last().out.out_flags & PF_OutFlag_REFRESH_UI) != 0;
        return err;
    }

    UiEventResult Draw(PF_LRect frame = {0, 0, 199, 20}, PF_Err* err = nullptr)
    {
        UiEventResult result;
        const PF_Err e = host.effect().SendEvent(
            UiEvent{.type = PF_Event_DRAW, .param = kFileParam, .frame = frame}, &result);
        // When the caller asks for the error it is handed back instead of being checked here.
        if (err) *err = e;
        else EXPECT_EQ(e, PF_Err_NONE);
        return result;
    }

    // Whether the last click asked for the interface to be refreshed.
    bool Refreshed() const { return refreshed; }

    Host host;
    bool refreshed = false;
    FileParamUiProbe* probe = nullptr;
};

TEST_F(FileParamUi, ConfirmedDialogStoresThePathAndRefreshes)
{
    Start();
    // The leading "1" marks a confirmed dialog and the rest of the answer is stored.
    ASSERT_EQ(Click("1/path/to.grd"), PF_Err_NONE);
    ExpectClean("click");
    EXPECT_EQ(Path(), "/path/to.grd");
    EXPECT_TRUE(Refreshed());
    ASSERT_EQ(host.scripts().size(), 1u);
    // Nothing was stored before the first click, so the first dialog opens with an empty path.
    EXPECT_EQ(host.scripts()[0], BuildDialogScript("Grd File(.grd)", ""));
    EXPECT_NE(host.scripts()[0].find(kGrdTitleEscaped), std::string::npos);

    // The next dialog shows the stored path; the row draws it.
    ASSERT_EQ(Click("0"), PF_Err_NONE);
    EXPECT_EQ(host.scripts()[1], BuildDialogScript("Grd File(.grd)", "/path/to.grd"));
    const UiEventResult drawn = Draw();
    ExpectClean("draw");
    ASSERT_EQ(drawn.drawn.size(), 1u);
    EXPECT_EQ(drawn.drawn[0].text, u"/path/to.grd");
}

TEST_F(FileParamUi, DialogAnswersThatChangeNothing)
{
    // The fourth answer is built with length 8 so that it begins with a NUL. Reading stops there,
    // which leaves an empty answer that changes nothing. Every one of these answers still asks for
    // a refresh.
    const struct {
        const char* what;
        std::optional<std::string> answer;
        PF_Err err;
    } cases[] = {
        {"cancel", std::string("0"), PF_Err_NONE},
        {"empty answer", std::string(""), PF_Err_NONE},
        {"answer not starting with 1", std::string("x1/a.grd"), PF_Err_NONE},
        {"NUL before the 1", std::string("\0" "1/a.grd", 8), PF_Err_NONE},
        {"no script engine", std::nullopt, PF_Err_INVALID_CALLBACK},
    };
    Start();
    SetPath("keep.grd");
    for (const auto& c : cases) {
        // Only the missing script engine turns into an error, PF_Err_INVALID_CALLBACK.
        EXPECT_EQ(Click(c.answer), c.err) << c.what;
        ExpectClean(c.what);
        EXPECT_EQ(Path(), "keep.grd") << c.what;
        EXPECT_TRUE(Refreshed()) << c.what;
    }
}

TEST_F(FileParamUi, AnswerIsReadUpToItsNulAndNoFurtherThanItsHandle)
{
    Start();
    // The host's handle holds exactly these bytes: no NUL after the text.
    ASSERT_EQ(Click("1abc"), PF_Err_NONE);
    EXPECT_EQ(Path(), "abc");
    // The six bytes "1ab\0cd" store only "ab", because reading stops at the NUL.
    ASSERT_EQ(Click(std::string("1ab\0cd", 6)), PF_Err_NONE);
    EXPECT_EQ(Path(), "ab");
    // OK with an empty field: the parameter becomes empty and shows "(empty)".
    ASSERT_EQ(Click(std::string("1\0", 2)), PF_Err_NONE);
    EXPECT_EQ(Path(), "");
    const UiEventResult drawn = Draw();
    ASSERT_EQ(drawn.drawn.size(), 1u);
    EXPECT_EQ(drawn.drawn[0].text, u"(empty)");
    ExpectClean("clicks");
}

TEST_F(FileParamUi, LongPathIsStoredAsItsFirst255Bytes)
{
    Start();
    std::string chosen;
    // Builds 300 bytes cycling a to z; only the first 255 are stored.
    for (int k = 0; k < 300; ++k) chosen += char('a' + k % 26);
    ASSERT_EQ(Click("1" + chosen), PF_Err_NONE);
    EXPECT_EQ(Path(), chosen.substr(0, 255));

    // A cut inside a two-byte character leaves text that is not UTF-8: the
    // row then draws nothing but the event still counts as handled, and the
    // next dialog opens with an empty field.
    const std::string cut_in_char = std::string(254, 'b') + "\xc3\xa9";
    ASSERT_EQ(Click("1" + cut_in_char), PF_Err_NONE);
    EXPECT_EQ(Path(), cut_in_char.substr(0, 255));
    PF_Err err = PF_Err_NONE;
    const UiEventResult drawn = Draw({0, 0, 199, 20}, &err);
    EXPECT_EQ(err, PF_Err_NONE);
    EXPECT_TRUE(drawn.drawn.empty());
    EXPECT_EQ(drawn.out_flags, PF_EO_HANDLED_EVENT);
    ASSERT_EQ(Click("0"), PF_Err_NONE);
    // The stored text is not UTF-8, so the dialog opens empty, just as BuildDialogScript does for
    // such input.
    EXPECT_EQ(host.scripts().back(), BuildDialogScript("Grd File(.grd)", ""));
    ExpectClean("clicks");
}

TEST_F(FileParamUi, DisabledParameterIgnoresClicks)
{
    Start();
    SetPath("keep.grd");
    Disable(true);
    // Drops anything the interface update recorded, so the check after the click sees only what
    // the click left.
    host.ClearProblems();
    ASSERT_EQ(Click("1/other.grd"), PF_Err_NONE);
    ExpectClean("click");
    // A disabled parameter runs no dialog, asks for no refresh and keeps its value.
    EXPECT_TRUE(host.scripts().empty());
    EXPECT_FALSE(Refreshed());
    EXPECT_EQ(Path(), "keep.grd");
}

TEST_F(FileParamUi, DragClickOnlyBecomesADrag)
{
    Start();
    UiEventResult result;
    // With send_drag set, the event comes back as a drag, no dialog runs and the path stays empty.
    ASSERT_EQ(Click("1/x.grd", true, &result), PF_Err_NONE);
    ExpectClean("drag click");
    EXPECT_EQ(result.type, PF_Event_DRAG);
    EXPECT_TRUE(host.scripts().empty());
    EXPECT_EQ(Path(), "");
}

TEST_F(FileParamUi, EventsForOtherParametersOrWindowsAreIgnored)
{
    Start();
    host.SetScriptResult("1/x.grd");
    // Each event misses in a different way: another parameter (2 or 0), a window other than the
    // effect's (COMP, LAYER) or an unhandled type (KEYDOWN). Each must come back unchanged: same
    // type, no flags, the arrow cursor and no refresh.
    const UiEvent events[] = {
        {.type = PF_Event_DRAW, .param = 2},
        {.type = PF_Event_DRAW, .window = PF_Window_COMP, .param = kFileParam},
        {.type = PF_Event_DRAW, .window = PF_Window_LAYER, .param = kFileParam},
        {.type = PF_Event_DO_CLICK, .param = 0},
        {.type = PF_Event_DO_CLICK, .window = PF_Window_COMP, .param = kFileParam},
        {.type = PF_Event_ADJUST_CURSOR, .param = 2, .point = {150, 10}},
        {.type = PF_Event_KEYDOWN, .param = kFileParam},
    };
    for (const UiEvent& e : events) {
        UiEventResult result;
        EXPECT_EQ(host.effect().SendEvent(e, &result), PF_Err_NONE);
        EXPECT_TRUE(result.drawn.empty());
        EXPECT_EQ(result.out_flags, PF_EO_NONE);
        EXPECT_EQ(result.type, e.type);
        EXPECT_EQ(result.cursor, PF_Cursor_ARROW);
        EXPECT_EQ(host.last().out.out_flags & PF_OutFlag_REFRESH_UI, 0);
    }
    EXPECT_TRUE(host.scripts().empty());
    EXPECT_EQ(Path(), "");
    ExpectClean("events");
}

TEST_F(FileParamUi, DrawPlacesTheTextRightOfTheRowsMiddle)
{
    Start();
    // The expected numbers fit the following rule. The middle is (left + right + 1) / 2, and x is
    // the larger of 70 and middle + 15. The width is right + 1 − x, floored at 0. Both y − top and
    // the font size are 0.7 × (bottom − top). For frame 0..199 that gives middle 100, x 115, width
    // 85, y 14 and font 14.
    const struct {
        PF_LRect frame;
        float x, y, width, font;
    } cases[] = {
        {{0, 0, 99, 20}, 70, 14, 30, 14},
        {{0, 0, 199, 20}, 115, 14, 85, 14},
        {{10, 100, 209, 120}, 125, 114, 85, 14},
        {{0, 0, 39, 10}, 70, 7, 0, 7},   // narrower than the column: no room
        {{0, 0, 300, 17}, 165.5f, 0.7f * 17, 135.5f, 0.7f * 17},
    };
    for (const auto& c : cases) {
        const UiEventResult r = Draw(c.frame);
        ASSERT_EQ(r.drawn.size(), 1u);
        const hostemu::DrawnText& t = r.drawn[0];
        EXPECT_EQ(t.text, u"(empty)");
        EXPECT_FLOAT_EQ(t.origin.x, c.x);
        EXPECT_FLOAT_EQ(t.origin.y, c.y);
        EXPECT_FLOAT_EQ(t.truncation_width, c.width);
        EXPECT_FLOAT_EQ(t.font_size, c.font);
        EXPECT_EQ(t.alignment, kDRAWBOT_TextAlignment_Left);
        EXPECT_EQ(t.truncation, kDRAWBOT_TextTruncation_EndEllipsis);
        EXPECT_EQ(t.anti_alias, kDRAWBOT_AntiAliasPolicy_High);
        EXPECT_EQ(t.color.red, 1.0f);
        EXPECT_EQ(t.color.green, 1.0f);
        EXPECT_EQ(t.color.blue, 1.0f);
        EXPECT_EQ(t.color.alpha, 1.0f);
        EXPECT_EQ(r.out_flags, PF_EO_HANDLED_EVENT);
    }
    ExpectClean("draws");

    SetPath("C:\\presets\\\u00e9t\u00e9.grd");
    Disable(true);
    const UiEventResult r = Draw();
    ASSERT_EQ(r.drawn.size(), 1u);
    EXPECT_EQ(r.drawn[0].text, u"C:\\presets\\\u00e9t\u00e9.grd");
    // The parameter is disabled at this point, so the text is drawn at half opacity.
    EXPECT_EQ(r.drawn[0].color.alpha, 0.5f);   // disabled: half opacity
    ExpectClean("disabled draw");
}

TEST_F(FileParamUi, NamelessParameterStartsTheTextAtTheLeftAndShowsTheHandEverywhere)
{
    // A name made only of blanks counts as no name. The text then starts at left + 5, giving width
    // 100 − 5 = 95 for frame 0..99, and the hand cursor shows even outside the frame.
    Start(" \t ");
    const UiEventResult r = Draw({0, 0, 99, 20});
    ASSERT_EQ(r.drawn.size(), 1u);
    EXPECT_FLOAT_EQ(r.drawn[0].origin.x, 5);
    EXPECT_FLOAT_EQ(r.drawn[0].truncation_width, 95);
    UiEventResult cursor;
    ASSERT_EQ(host.effect().SendEvent({.type = PF_Event_ADJUST_CURSOR, .param = kFileParam,
                                       .frame = {0, 0, 99, 20}, .point = {500, -3}},
                                      &cursor),
              PF_Err_NONE);
    EXPECT_EQ(cursor.cursor, PF_Cursor_HAND);
    ExpectClean("events");
}

TEST_F(FileParamUi, HandCursorOverThePathColumnOnly)
{
    Start();
    const struct {
        PF_Point point;
        PF_EffectArea area;
        PF_CursorType cursor;
    } cases[] = {
        {{116, 1}, PF_EA_PARAM_TITLE, PF_Cursor_HAND},
        {{199, 20}, PF_EA_PARAM_TITLE, PF_Cursor_HAND},
        {{150, 10}, PF_EA_PARAM_TITLE, PF_Cursor_HAND},
        {{115, 10}, PF_EA_PARAM_TITLE, PF_Cursor_NONE},
        {{150, 0}, PF_EA_PARAM_TITLE, PF_Cursor_NONE},
        {{200, 10}, PF_EA_PARAM_TITLE, PF_Cursor_NONE},
        {{150, 21}, PF_EA_PARAM_TITLE, PF_Cursor_NONE},
        {{150, 10}, PF_EA_CONTROL, PF_Cursor_ARROW},   // not the title: left alone
    };
    for (const auto& c : cases) {
        UiEventResult r;
        ASSERT_EQ(host.effect().SendEvent({.type = PF_Event_ADJUST_CURSOR, .param = kFileParam,
                                           .area = c.area, .frame = {0, 0, 199, 20},
                                           .point = c.point},
                                          &r),
                  PF_Err_NONE);
        EXPECT_EQ(r.cursor, c.cursor) << c.point.h << "," << c.point.v;
    }
    Disable(true);
    UiEventResult r;
    // While disabled, even a point inside the path column gets no hand.
    ASSERT_EQ(host.effect().SendEvent({.type = PF_Event_ADJUST_CURSOR, .param = kFileParam,
                                       .point = {150, 10}},
                                      &r),
              PF_Err_NONE);
    EXPECT_EQ(r.cursor, PF_Cursor_NONE);
    ExpectClean("cursor events");
}

// ---------------------------------------------------------------------------
// Failures.

TEST_F(FileParamUi, DrawingFailuresBecomeTheEventsResult)
{
    // Each case makes the nth call to the named function fail with a distinct code, which must
    // become the event's result while the event still counts as handled. Failures up to DrawString
    // leave nothing drawn, while a failing release comes after the text is already drawn.
    const struct {
        const char* call;
        int nth;
        PF_Err err;
        bool drawn;
    } cases[] = {
        {"PF_GetDrawingReference", 1, 21, false},
        {"GetSurface", 1, 22, false},
        {"GetSupplier", 1, 23, false},
        {"NewBrush", 1, 24, false},        // raised and caught at the event handler
        {"NewDefaultFont", 1, 25, false},
        {"SetAntiAliasPolicy", 1, 26, false},
        {"DrawString", 1, 27, false},
        {"ReleaseObject", 1, 28, true},    // the font's release
        {"ReleaseObject", 2, 29, true},    // the brush's release
    };
    Start();
    for (const auto& c : cases) {
        // Clearing faults first means only this case's failure is armed.
        host.ClearFaults();
        ASSERT_TRUE(host.FailCall(c.call, c.nth, c.err));
        PF_Err err = PF_Err_NONE;
        const UiEventResult r = Draw({0, 0, 199, 20}, &err);
        EXPECT_EQ(err, c.err) << c.call;
        EXPECT_EQ(r.drawn.size(), c.drawn ? 1u : 0u) << c.call;
        EXPECT_EQ(r.out_flags, PF_EO_HANDLED_EVENT) << c.call;
        ExpectClean(c.call);
    }
    host.ClearFaults();
}

// Both releases failing: the font's error is the result, the brush's is
// dropped while the first is on its way out.
TEST_F(FileParamUi, FontAndBrushReleaseBothFailing)
{
    Start();
    ASSERT_TRUE(host.FailCall("ReleaseObject", 1, 31));
    ASSERT_TRUE(host.FailCall("ReleaseObject", 2, 32));
    PF_Err err = PF_Err_NONE;
    const UiEventResult r = Draw({0, 0, 199, 20}, &err);
    EXPECT_EQ(err, 31);
    EXPECT_EQ(r.out_flags, PF_EO_HANDLED_EVENT);
    host.ClearFaults();
    ExpectClean("draw");
}

TEST_F(FileParamUi, WindowWithoutSurfaceDrawsNothing)
{
    Start();
    UiEventResult r;
    // A window without a surface is handled without error and with nothing drawn.
    ASSERT_EQ(host.effect().SendEvent(
                  {.type = PF_Event_DRAW, .param = kFileParam, .surface = false}, &r),
              PF_Err_NONE);
    EXPECT_TRUE(r.drawn.empty());
    EXPECT_EQ(r.out_flags, PF_EO_HANDLED_EVENT);
    ExpectClean("draw");
}

TEST_F(FileParamUi, MissingSuitesFailTheEventWithoutLeaks)
{
    const struct {
        const char* suite;
        int32_t version;
        bool click;
    } cases[] = {
        {"DRAWBOT Surface Suite", 1, false},
        {"DRAWBOT Path Suite", 1, false},
        {"PF Effect Custom UI Suite", 1, false},
        {"AEGP Utility Suite", 11, true},
        {"AEGP Memory Suite", 1, true},
        {"AEGP Stream Suite", 9, true},
        {"AEGP Effect Suite", 2, true},
    };
    Start();
    for (const auto& c : cases) {
        host.ClearFaults();
        host.DisableSuite(c.suite, c.version);
        if (c.click) {
            EXPECT_EQ(Click("1/x.grd"), PF_Err_BAD_CALLBACK_PARAM) << c.suite;
            EXPECT_FALSE(Refreshed()) << c.suite;
            EXPECT_EQ(Path(), "") << c.suite;
        } else {
            PF_Err err = PF_Err_NONE;
            const UiEventResult r = Draw({0, 0, 199, 20}, &err);
            EXPECT_EQ(err, PF_Err_BAD_CALLBACK_PARAM) << c.suite;
            EXPECT_TRUE(r.drawn.empty()) << c.suite;
        }
        ExpectClean(c.suite);
    }
    host.ClearFaults();
    // The drawing suites' failure is shown to the user.
    host.DisableSuite("DRAWBOT Draw Suite", 1);
    PF_Err err = PF_Err_NONE;
    Draw({0, 0, 199, 20}, &err);
    EXPECT_EQ(err, PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(host.last().message(), "Couldn't load suite.");
    EXPECT_NE(host.last().out.out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE, 0);
    host.ClearFaults();
    ExpectClean("draw");
}

TEST_F(FileParamUi, FailedWriteDisposesEverythingAndKeepsTheValue)
{
    // Each call fails with its own code, so the click's result shows which step failed. In every
    // case the refresh is still asked for, the old value stays and nothing leaks.
    const struct {
        const char* call;
        PF_Err err;
    } cases[] = {
        {"AEGP_GetMemHandleSize", 41},
        {"AEGP_LockMemHandle", 42},
        {"AEGP_ExecuteScript", 44},
        {"AEGP_GetNewEffectForEffect", 45},
        {"AEGP_GetNewEffectStreamByIndex", 46},
        {"AEGP_GetNewStreamValue", 47},
        {"AEGP_SetStreamValue", 48},
    };
    Start();
    for (const auto& c : cases) {
        // The value is reset on each pass so every case starts from the same stored path.
        SetPath("keep.grd");
        host.ClearFaults();
        ASSERT_TRUE(host.FailCall(c.call, 1, c.err));
        EXPECT_EQ(Click("1/new.grd"), c.err) << c.call;
        EXPECT_TRUE(Refreshed()) << c.call;
        host.ClearFaults();
        EXPECT_EQ(Path(), "keep.grd") << c.call;
        ExpectClean(c.call);
    }
}

#ifdef OMBRIX_STROKE_PLUGIN
// The stroke's own file-path parameter (index 22) goes through the same row
// and dialog.
TEST(StrokeFileParam, RowAndDialogWork)
{
    // The stroke plug-in's parameter 22 carries the same title. With the same frame 0..99 it is
    // drawn at x 70 with width 30, just as in the test plug-in.
    constexpr int kGrdFile = 22;
    Host host;
    std::string error;
    ASSERT_TRUE(host.Load(OMBRIX_STROKE_PLUGIN, &error)) << error;
    ASSERT_EQ(host.Start(), PF_Err_NONE);
    ASSERT_EQ(host.FindParam("Grd File(.grd)"), kGrdFile);

    UiEventResult drawn;
    ASSERT_EQ(host.effect().SendEvent({.type = PF_Event_DRAW, .param = kGrdFile,
                                       .frame = {0, 0, 99, 20}},
                                      &drawn),
              PF_Err_NONE);
    ASSERT_EQ(drawn.drawn.size(), 1u);
    EXPECT_EQ(drawn.drawn[0].text, u"(empty)");
    EXPECT_FLOAT_EQ(drawn.drawn[0].origin.x, 70);
    EXPECT_FLOAT_EQ(drawn.drawn[0].truncation_width, 30);

    host.SetScriptResult("1D:\\presets\\b.grd");
    ASSERT_EQ(host.effect().SendEvent({.type = PF_Event_DO_CLICK, .param = kGrdFile}),
              PF_Err_NONE);
    EXPECT_NE(host.last().out.out_flags & PF_OutFlag_REFRESH_UI, 0);
    ASSERT_EQ(host.scripts().size(), 1u);
    // Nothing was stored yet, so the dialog opened with an empty path, and the confirmed answer
    // minus its leading "1" was stored.
    EXPECT_EQ(host.scripts()[0], BuildDialogScript("Grd File(.grd)", ""));
    EXPECT_EQ(host.effect().ValueAt(kGrdFile, 0).text, "D:\\presets\\b.grd");
    EXPECT_EQ(host.Stop(), PF_Err_NONE);
    EXPECT_EQ(host.ProblemText(), "");
}
#endif

}  // namespace
}  // namespace Ombrix
