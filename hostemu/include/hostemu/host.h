// The effect host: loads one built plug-in through its property list
// resource and drives it through its entry point the way the host
// application does, with every callback and suite the plug-ins call.
//
// Typical use in a test:
//
//   hostemu::Host host;
//   ASSERT_TRUE(host.Load(path, &error)) << error;
//   ASSERT_EQ(host.Start(), PF_Err_NONE);          // global, parameter, sequence setup
//   hostemu::Effect& fx = host.effect();
//   fx.SetInputLayer(hostemu::MakeSampleLayer(hostemu::Depth::k8));
//   fx.SetValue(fx.host().FindParam("Size"), hostemu::Value::Number(12));
//   hostemu::Image out;
//   EXPECT_EQ(fx.Render({.depth = hostemu::Depth::k16}, &out), PF_Err_NONE);
//   EXPECT_EQ(host.Stop(), PF_Err_NONE);
//   EXPECT_EQ(host.ProblemText(), "");              // leaks, guard bytes, protocol
//
// One Host may exist in a process at a time: the handle callbacks carry no
// reference to their host.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ae_custom_ui.h"
#include "ae_smart.h"
#include "aegp_suites.h"
#include "drawbot.h"
#include "hostemu/downsample.h"
#include "hostemu/image.h"
#include "hostemu/pipl.h"

namespace hostemu {

// Host time: 30 frames per second in units of 1/3000 s.
constexpr A_u_long kTimeScale = 3000;
constexpr A_long kTimeStep = 100;
constexpr A_long kTotalTime = 30 * kTimeScale;   // 30 s
// Plug-in id handed out by the general plug-in layer's registration.
constexpr AEGP_PluginID kRegisteredPluginId = 77;

// A parameter value of any kind; each kind reads its own fields.
struct Value {
    double number = 0;   // slider, float slider, angle (degrees), checkbox (0/1), popup (1-based)
    double x = 0, y = 0, z = 0;             // point (layer pixels), three doubles
    PF_Pixel8 color{255, 0, 0, 0};          // colour (alpha, red, green, blue)
    std::shared_ptr<const Image> layer;     // layer (null: none)
    std::string text;                       // file-path (arbitrary data) parameters

    static Value Number(double v);
    static Value Point(double x, double y);
    static Value Color(uint8_t red, uint8_t green, uint8_t blue);
    static Value Layer(Image image);
    static Value NoLayer();
    static Value Text(std::string text);
};

// One registered parameter, as the plug-in added it.
struct ParamInfo {
    int index = 0;                      // host index (0: the effect's input layer)
    PF_ParamDef def{};                  // the definition as added (text pointers cleared)
    std::string name;
    std::vector<std::string> popup_items;
    std::string popup_names;            // the items as added, "|"-separated
    std::string checkbox_label;
};

// One layer check-out made at smart pre-render.
struct LayerCheckout {
    PF_ParamIndex index = 0;
    A_long checkout_id = 0;
    PF_RenderRequest request{};
    PF_CheckoutResult result{};
};

struct RenderSettings {
    Depth depth = Depth::k8;
    double time = 0;                    // seconds
    // The layer is seen at 1/N (2, 4, ...: both axes), or at 1/x across and
    // 1/y down ({2, 4}: a custom resolution).
    Downsample downsample{};
    std::optional<PF_LRect> request{};  // output request; default the whole (downsampled) layer
    // The output world covers the request cut to the plug-in's result
    // rectangle instead of the whole result, as a host does that shows only
    // part of the layer (a zoomed viewer, one tile); nothing is rendered
    // when the two do not meet. The input is still what the plug-in's
    // pre-render asked for.
    bool output_is_request = false;
    // Called in place of the plug-in's entry point for the smart render
    // command, with that command's records: for a caller that drives the
    // plug-in's exported render entry itself, as an outside reader of the
    // plug-in's exports does. Empty: the entry point.
    std::function<PF_Err(PF_InData*, PF_OutData*, PF_SmartRenderExtra*)> smart_render{};
};

struct RenderInfo {
    PF_Err pre_render_err = PF_Err_NONE;
    PF_PreRenderOutput pre_render{};    // as the plug-in filled it
    std::vector<LayerCheckout> checkouts;
    bool rendered = false;              // false when the output rectangle was empty
    // The most bytes of worlds (the host's lent ones and the plug-in's)
    // alive at once during the smart render, beyond those alive before it.
    uint64_t peak_world_bytes = 0;
    double smart_render_ms = 0;         // wall time of the smart render command alone
};

// What the last command returned.
struct CommandResult {
    PF_Cmd cmd = -1;
    PF_Err err = PF_Err_NONE;
    PF_OutData out{};                   // out_data after the command
    std::string message() const { return out.return_msg; }
};

// One text drawn through the drawing suites, as the plug-in asked for it.
struct DrawnText {
    std::u16string text;
    DRAWBOT_PointF32 origin{};
    float font_size = 0;
    DRAWBOT_ColorRGBA color{};               // of the brush
    DRAWBOT_TextAlignment alignment = 0;
    DRAWBOT_TextTruncation truncation = 0;
    float truncation_width = 0;
    DRAWBOT_AntiAliasPolicy anti_alias = 0;  // the surface's policy when drawn
};

// An event of the custom interface (command 15) in one of the host's
// windows, for the row of one parameter.
struct UiEvent {
    PF_EventType type = PF_Event_DRAW;
    PF_WindowType window = PF_Window_EFFECT;
    int param = 0;
    PF_EffectArea area = PF_EA_PARAM_TITLE;
    PF_LRect frame{0, 0, 199, 20};           // the row, in window pixels
    PF_Point point{};                        // the pointer (click, cursor)
    bool send_drag = false;                  // a click the host wants as a drag
    bool surface = true;                     // the window offers a drawing surface
};

struct UiEventResult {
    PF_EventType type = 0;                   // the event's type as the plug-in left it
    PF_EventOutFlags out_flags = 0;
    PF_CursorType cursor = PF_Cursor_ARROW;  // what a cursor event asked for (ARROW: unset)
    std::vector<DrawnText> drawn;            // in drawing order
};

// Kinds of host call that a run can be made to fail at (Host::FailNth),
// each counted over every function of the kind, as a host under memory
// pressure or user action fails them.
enum class FaultKind {
    kNewHandle,   // host_new_handle gives no handle
    kLock,        // host_lock_handle gives no data; AEGP_LockMemHandle answers 4
    kWorld,       // new_world, PF_NewWorld answer 4
    kCheckout,    // parameter, layer, layer-pixel and output check-outs answer 513
    kIterate,     // iterate_generic answers 4
    kAbort,       // the abort callback answers 517 (the user cancels)
    kSuite,       // the basic suite finds no suite
};
constexpr int kFaultKindCount = 7;
const char* FaultKindName(FaultKind kind);

class Host;

// One applied instance of the effect: its sequence data, its parameter
// values (constant or keyframed), the parameters' interface states and the
// layer it is applied to.
class Effect {
public:
    Host& host() { return host_; }

    // The layer the effect is applied to (parameter 0) and its kind.
    void SetInputLayer(Image image);
    const Image& input_layer() const;
    void SetLayerObjectType(AEGP_ObjectType type);
    // Makes the layer check-out report this result rectangle (full
    // resolution layer coordinates) instead of the layer's box, as a text or
    // shape layer does with its tight bounds.
    void SetLayerBounds(std::optional<PF_LRect> bounds);

    // Values. SetValue makes a parameter constant; SetKeyframe adds or
    // replaces a keyframe, making it vary over time (numeric kinds
    // interpolate linearly, popups, checkboxes and layers hold).
    void SetValue(int index, const Value& value);
    void SetKeyframe(int index, double seconds, const Value& value);
    bool IsKeyframed(int index) const;
    // An arbitrary-data value made by the plug-in from text (its flat
    // form), and the plug-in's error; on error the value stays as it was
    // (SetValue reports that error as a problem instead).
    PF_Err SetText(int index, const std::string& text);
    // The arbitrary-data value carried as a host carries it through a
    // project saved and opened again, a duplicated effect and a keyframe:
    // flattened, unflattened, compared with itself, copied, interpolated,
    // the result taking the value's place. The plug-in's first error is
    // returned and the value stays; a read-back that compares unequal is a
    // problem.
    PF_Err RoundTrip(int index);
    Value ValueAt(int index, double seconds) const;

    // Interface states as the plug-in left them.
    bool hidden(int index) const;
    bool disabled(int index) const;     // PF_PUI_DISABLED of the last interface update
    const PF_ParamDef& ui_def(int index) const;

    // Commands for this instance. Each returns the plug-in's result; the host
    // checks leaks and guard bytes after each one (see Host::problems).
    PF_Err SequenceSetup();
    PF_Err SequenceResetup();
    PF_Err SequenceSetdown();
    PF_Err UpdateParamsUI();
    PF_Err UserChangedParam(int index);
    PF_Err QueryDynamicFlags();         // the answer is in host().last().out.out_flags
    PF_Err DoDialog();
    // Smart pre-render, then (output rectangle not empty) smart render. The
    // output is the output world: result rectangle sized (the request cut to
    // it with output_is_request), its origin at the rectangle's top left.
    PF_Err Render(const RenderSettings& settings, Image* output, RenderInfo* info = nullptr);
    // Any command with a caller-made extra record (the parameter array is
    // passed for all but the smart commands).
    PF_Err Send(PF_Cmd cmd, void* extra = nullptr, PF_EffectWorld* output = nullptr);
    // A custom-interface event; what the plug-in drew, set and flagged is
    // in result.
    PF_Err SendEvent(const UiEvent& event, UiEventResult* result = nullptr);

    PF_Handle sequence_data() const;

    struct State;
    explicit Effect(Host& host);
    ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;
    State& state() { return *state_; }

private:
    Host& host_;
    std::unique_ptr<State> state_;
};

struct HostConfig {
    int threads = 0;   // iteration threads incl. the caller; 0: processors
};

class Host {
public:
    explicit Host(HostConfig config = {});
    ~Host();   // sets down what is still set up, unloads
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Loads PLUGIN: reads and checks its property list resource, opens the
    // library and finds the entry point the resource names.
    bool Load(const std::string& path, std::string* error);
    const PiplInfo& pipl() const;

    // Global, parameter and one instance's sequence setup; Stop sets down
    // every instance and the plug-in. Each returns the first error.
    PF_Err Start();
    PF_Err Stop();

    PF_Err About(std::string* text);
    PF_Err GlobalSetup();    // also checks the flag words against the resource
    PF_Err ParamsSetup();
    PF_Err GlobalSetdown();
    // A command at module level (no instance); for unhandled-command tests.
    PF_Err Send(PF_Cmd cmd, void* extra = nullptr);

    // Instances. effect() is the first one, made by Start or NewEffect.
    Effect& NewEffect();
    Effect& effect(int i = 0);
    int effect_count() const;

    // Parameters as registered at parameter setup.
    const std::vector<ParamInfo>& params() const;
    int FindParam(const std::string& name) const;   // -1 when none

    const CommandResult& last() const;
    PF_Handle global_data() const;
    AEGP_PluginID registered_id() const;            // 0 before registration
    std::string registered_name() const;
    std::string options_button_name() const;
    int custom_ui_registrations() const;
    PF_CustomUIInfo custom_ui_info() const;   // of the last registration

    // Threads of the generic iteration (incl. the calling thread, index 0);
    // also the count of the once-per-processor iteration and of the
    // iterate suite's answer. With more than one, iteration 0 runs on thread
    // index 1, and an abort call from any thread index but 0 is a protocol
    // fault (see problems()).
    void SetThreadCount(int threads);
    int thread_count() const;
    // The iteration count of every generic iteration asked of the host
    // since it was made, in the order asked (-1: once per thread).
    std::vector<int32_t> IterationCounts() const;

    // The script engine: every script run is recorded, and each answers
    // with the result set here, the memory handle holding exactly these
    // bytes (add a NUL to the text to have one). With no result set a
    // script fails, as on a host without a script engine.
    void SetScriptResult(std::optional<std::string> result);
    const std::vector<std::string>& scripts() const;

    void SetProjectPath(const std::string& path);
    std::string project_path() const;

    // Projects in a small text format of the host's own: each instance's
    // constant values and keyframes (layers are not kept); arbitrary-data
    // values as their flat form, written and read through the plug-in.
    // Loading needs the parameters set up: instance i takes the file's
    // effect i (instances are made as needed), and both make the file the
    // current project, whose path the project suite reports. False with a
    // message on a file that cannot be written, read or understood; a load
    // that fails changes no instance.
    bool SaveProject(const std::string& path, std::string* error);
    bool LoadProject(const std::string& path, std::string* error);

    // Fault injection. Names are the callback's field name (for example
    // "host_new_handle", "checkout_param", "add_param", "copy", "fill",
    // "checkout_layer", "checkout_layer_pixels", "checkout_output",
    // "iterate_generic", "new_world") or the suite function's name
    // ("AEGP_GetNewEffectStreamByIndex", "PF_NewWorld", "subpixel_sample",
    // ...), see Host::CallNames(). The nth call from now (1: the next) fails
    // once with err; an allocation fails by returning no handle.
    bool FailCall(const std::string& name, int nth, PF_Err err = PF_Err_OUT_OF_MEMORY);
    // The abort callback answers PF_Interrupt_CANCEL from its nth call from
    // now until the end of that command.
    void AbortAtPoll(int nth);
    // The nth call of a kind from now (1: the next) fails once; for the
    // abort kind, the nth poll from now and every later one of that command
    // answer cancel (AbortAtPoll). FaultPending tells whether the failure
    // is still to come; KindCount counts the kind's calls since the host
    // was made (abort: polls).
    void FailNth(FaultKind kind, int nth);
    bool FaultPending() const;
    int64_t KindCount(FaultKind kind) const;
    // The basic suite reports this suite as not found.
    void DisableSuite(const std::string& name, int32_t version);
    void EnableSuite(const std::string& name, int32_t version);
    void ClearFaults();
    // Calls of a named function since the host was made. Sampling calls are
    // counted only while counting hot calls is on (it costs time).
    int64_t CallCount(const std::string& name) const;
    void CountHotCalls(bool on);
    static std::vector<std::string> CallNames();

    // What the plug-in holds beyond what the host keeps for it between
    // commands: handles, locks, worlds, parameter and layer check-outs,
    // effect references, streams, stream values, suites, memory handles;
    // empty when all is given back.
    std::vector<std::string> Leaks() const;
    // Everything found after every command so far: leaks, damaged guard
    // bytes, flag words that differ from the resource, bad handles passed
    // in, callbacks from threads that may not make them. Each entry names
    // the command after which it was found.
    const std::vector<std::string>& problems() const;
    std::string ProblemText() const;    // problems joined by newlines
    void ClearProblems();

    struct State;
    State& state() { return *state_; }

private:
    std::unique_ptr<State> state_;
};

}  // namespace hostemu
