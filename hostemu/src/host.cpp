// Loading a plug-in, running commands and checking what each command left
// behind.
#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "hostemu/library.h"
#include "hostemu/sample_layer.h"
#include "arbitrary.h"
#include "state.h"

namespace hostemu {

namespace detail {
// Points at the state of the one live Host; the constructor sets it and the destructor clears it.
// The free callback functions reach the host through it and do nothing while it is null.
Host::State* g_host = nullptr;
}

using namespace detail;

namespace {

int DefaultThreads(int requested)
{
    // A count of zero or less means one thread per hardware thread. hardware_concurrency may
    // report 0, and then one thread is used.
    if (requested > 0) return requested;
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : int(n);
}

std::string CommandName(PF_Cmd cmd)
{
    switch (cmd) {
    case PF_Cmd_ABOUT: return "about";
    case PF_Cmd_GLOBAL_SETUP: return "global setup";
    case PF_Cmd_GLOBAL_SETDOWN: return "global set-down";
    case PF_Cmd_PARAMS_SETUP: return "parameter setup";
    case PF_Cmd_SEQUENCE_SETUP: return "sequence setup";
    case PF_Cmd_SEQUENCE_RESETUP: return "sequence re-setup";
    case PF_Cmd_SEQUENCE_SETDOWN: return "sequence set-down";
    case PF_Cmd_DO_DIALOG: return "options dialog";
    case PF_Cmd_USER_CHANGED_PARAM: return "user changed parameter";
    case PF_Cmd_UPDATE_PARAMS_UI: return "update parameters UI";
    case PF_Cmd_QUERY_DYNAMIC_FLAGS: return "query dynamic flags";
    case PF_Cmd_ARBITRARY_CALLBACK: return "arbitrary-data callback";
    case PF_Cmd_SMART_PRE_RENDER: return "smart pre-render";
    case PF_Cmd_SMART_RENDER: return "smart render";
    default: return "command " + std::to_string(cmd);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Host::State

void Host::State::Problem(const std::string& text)
{
    std::lock_guard<std::mutex> lock(problem_mutex);
    // While a command runs, the text is prefixed with its name, for example "smart render: …".
    problems.push_back(current ? CommandName(current->cmd) + ": " + text : text);
}

std::vector<std::string> Host::State::Leaks() const
{
    std::vector<std::string> out;
    std::lock_guard<std::mutex> lock(mutex);
    // These are handles the host still expects to live between commands: global data, the pending
    // pre-render handle, each effect's sequence data and the arbitrary-data handles. They are not
    // reported as undisposed, but a lock left on one still is.
    auto kept = [&](PF_Handle h) {
        if (h == global_data || h == pending_pre_render) return true;
        for (const auto& e : effects)
            if (e->state().sequence_data == h) return true;
        for (PF_Handle a : arb_handles)
            if (a == h) return true;
        return false;
    };
    for (PF_HandleRecord* h : handles) {
        if (!kept(HandleOf(h))) out.push_back("handle of " + std::to_string(h->size) + " bytes not disposed");
        if (h->locks.load() > 0)
            out.push_back("handle of " + std::to_string(h->size) + " bytes left locked " +
                          std::to_string(h->locks.load()) + " time(s)");
    }
    for (_Up_OpaqueMem* h : mem_handles)
        out.push_back("memory handle \"" + h->what + "\" of " + std::to_string(h->size) +
                      " bytes not freed");
    for (const auto& [data, w] : worlds)
        if (w->owner == WorldAlloc::kPlugin) out.push_back(w->what + ": not disposed");
    for (const ParamCheckout& c : param_checkouts)
        out.push_back("parameter " + std::to_string(c.index) + " checked out, not checked in");
    if (!effect_refs.empty())
        out.push_back(std::to_string(effect_refs.size()) + " effect reference(s) not disposed");
    if (!streams.empty()) out.push_back(std::to_string(streams.size()) + " stream(s) not disposed");
    if (!stream_values.empty())
        out.push_back(std::to_string(stream_values.size()) + " stream value(s) not disposed");
    if (drawbot_objects > 0)
        out.push_back(std::to_string(drawbot_objects) + " brush(es) or font(s) not released");
    // Lists each suite name and version acquired more often than released, with the excess.
    for (const auto& [suite, count] : suites_held)
        out.push_back("suite \"" + suite.first + "\" " + std::to_string(suite.second) +
                      " acquired " + std::to_string(count) + " time(s) more than released");
    return out;
}

void Host::State::CheckAfterCommand(const CommandContext& ctx)
{
    // Leaks takes mutex itself, so it runs before the lock here. Damaged guards are gathered under
    // mutex and reported only after it is released.
    for (const std::string& leak : Leaks()) Problem(leak);
    std::vector<std::string> damaged;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& [data, w] : worlds)
            if (!CheckGuards(*w)) damaged.push_back("guard bytes of " + w->what + " overwritten");
    }
    for (const std::string& d : damaged) Problem(d);
    // An abort ends with its command, so the next command does not start already aborted.
    if (ctx.aborted.load()) abort_at = 0;   // an abort lasts until its command ends
}

void Host::State::FillInData(CommandContext& ctx)
{
    PF_InData& in = ctx.in;
    in.inter = kInteractCallbacks;
    in.utils = &kUtilCallbacks;
    in.effect_ref = &ctx.ref;
    // Seconds are turned into host ticks and rounded to the nearest tick rather than truncated.
    in.current_time = A_long(std::llround(ctx.time * kTimeScale));
    in.time_step = kTimeStep;
    in.time_scale = kTimeScale;
    if (ctx.inst) {
        in.width = ctx.inst->input_layer.width();
        in.height = ctx.inst->input_layer.height();
        in.sequence_data = ctx.inst->sequence_data;
    }
    const Downsample ds = ctx.downsample.AtLeastOne();
    in.downsample_x = {1, A_u_long(ds.x)};
    in.downsample_y = {1, A_u_long(ds.y)};
    in.global_data = global_data;
    // The plug-ins only call through the table; it stays the host's own.
    in.pica_basicP = const_cast<SPBasicSuite*>(&kBasicSuite);

    // For global setup, and for sequence setup and re-setup, the out field starts null so that the
    // plug-in fills it. For any other command it carries the current handle, so leaving it
    // unchanged keeps it.
    ctx.out.global_data = ctx.cmd == PF_Cmd_GLOBAL_SETUP ? nullptr : in.global_data;
    ctx.out.sequence_data =
        (ctx.cmd == PF_Cmd_SEQUENCE_SETUP || ctx.cmd == PF_Cmd_SEQUENCE_RESETUP) ? nullptr
                                                                                 : in.sequence_data;
    ctx.out.num_params = A_long(params.size());
}

void Host::State::FillParamArray(CommandContext& ctx)
{
    const size_t n = params.size();
    ctx.param_defs.assign(n, PF_ParamDef{});
    // Holds one pointer more than there are parameters, and that last one stays null.
    ctx.param_ptrs.assign(n + 1, nullptr);
    for (size_t i = 0; i < n; ++i) {
        // For an effect instance, the values are taken at ctx.time and scaled by the downsample.
        // Without one, the plug-in sees the definitions as they were added.
        if (ctx.inst) {
            FillDefValue(params[i], ctx.inst->ValueAt(int(i), ctx.time), ctx.downsample,
                         &ctx.param_defs[i]);
            // The interface flags as the plug-in last set them.
            ctx.param_defs[i].ui_flags = ctx.inst->params[i].ui_def.ui_flags;
            if (params[i].def.param_type == PF_Param_ARBITRARY_DATA)
                ctx.param_defs[i].u.arb_d.value = ctx.inst->params[i].arb;
        } else {
            ctx.param_defs[i] = params[i].def;
        }
        ctx.param_ptrs[i] = &ctx.param_defs[i];
    }
}

PF_Err Host::State::Run(CommandContext& ctx, PF_EffectWorld* output, void* extra,
                        const std::function<void()>& after_entry)
{
    if (!entry) return PF_Err_INVALID_CALLBACK;
    ctx.host = this;
    FillInData(ctx);
    const bool smart = ctx.cmd == PF_Cmd_SMART_PRE_RENDER || ctx.cmd == PF_Cmd_SMART_RENDER;
    // Smart commands get no parameter array: the entry receives nullptr for it.
    if (!smart) FillParamArray(ctx);
    // Command 22 may run inside another command (a stream value of an
    // arbitrary-data parameter): the outer command is checked when it ends.
    CommandContext* const outer = current;
    current = &ctx;
    PF_Err err = PF_Err_NONE;
    const auto start = std::chrono::steady_clock::now();
    try {
        // An override replaces the entry point and receives only in, out and extra.
        err = ctx.entry_override
                  ? ctx.entry_override(&ctx.in, &ctx.out, extra)
                  : entry(ctx.cmd, &ctx.in, &ctx.out, smart ? nullptr : ctx.param_ptrs.data(), output, extra);
    } catch (...) {
        // An exception is reported and turned into an error, so it never reaches the caller.
        Problem("an exception crossed the entry point");
        err = PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
    last_entry_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Set before after_entry so that it can test the outcome, as the parameter count check does.
    // It is set again below together with cmd and out.
    last.err = err;   // what follows the entry may ask how the command ended
    if (after_entry) after_entry();
    last.cmd = ctx.cmd;
    last.err = err;
    last.out = ctx.out;
    // Only the outermost command is checked. A nested one restores current, so the outer command
    // stays the one named in problems.
    if (outer == nullptr) CheckAfterCommand(ctx);
    current = outer;
    return err;
}

// ---------------------------------------------------------------------------
// Host

Host::Host(HostConfig config) : state_(std::make_unique<State>())
{
    // One host at a time, because the callbacks find it through the single g_host.
    if (g_host) throw std::logic_error("only one effect host may exist at a time");
    state_->pool.Resize(DefaultThreads(config.threads));
    g_host = state_.get();
}

Host::~Host()
{
    State& s = *state_;
    // The plug-in gets its set-down commands first, so it can free its own memory before the host
    // frees whatever is left.
    if (s.entry) {
        for (auto& e : s.effects)
            if (e->state().sequence_set_up) e->SequenceSetdown();
        if (s.global_set_up) GlobalSetdown();
    }
    // Give back whatever the plug-in left, so that only the report tells.
    for (PF_HandleRecord* h : std::vector<PF_HandleRecord*>(s.handles.begin(), s.handles.end())) {
        h->locks = 0;
        DisposeHandle(HandleOf(h));
    }
    for (auto* h : std::vector<_Up_OpaqueMem*>(s.mem_handles.begin(), s.mem_handles.end())) {
        std::free(h->data);
        delete h;
    }
    for (auto& [data, w] : std::unordered_map<void*, WorldAlloc*>(s.worlds)) FreeWorld(w);
    for (auto* e : s.effect_refs) delete e;
    for (auto* st : s.streams) delete st;
    s.effects.clear();
    ReleaseWorldPool();
    CloseLibrary(s.library);
    g_host = nullptr;
}

bool Host::Load(const std::string& path, std::string* error)
{
    State& s = *state_;
    if (s.library) {
        if (error) *error = "a plug-in is already loaded";
        return false;
    }
    std::vector<uint8_t> bytes;
    // The resource is read and parsed before the library is opened, because the entry point's name
    // comes from it.
    if (!ReadPluginPipl(path, &bytes, error)) return false;
    if (!ParsePipl(bytes, &s.pipl, error)) {
        if (error) *error = path + ": " + *error;
        return false;
    }
    std::string why;
    void* lib = OpenLibrary(path, &why);
    if (!lib) {
        if (error) *error = path + ": cannot load: " + why;
        return false;
    }
    void* sym = LibrarySymbol(lib, s.pipl.entry_point.c_str());
    if (!sym) {
        if (error) *error = path + ": no entry point \"" + s.pipl.entry_point + "\"";
        // A library without the named entry point is closed again, and nothing is kept.
        CloseLibrary(lib);
        return false;
    }
    s.library = lib;
    s.entry = reinterpret_cast<PF_EntryPointFunc>(sym);
    s.path = path;
    return true;
}

const PiplInfo& Host::pipl() const { return state_->pipl; }

PF_Err Host::Start()
{
    if (PF_Err err = GlobalSetup()) return err;
    if (PF_Err err = ParamsSetup()) return err;
    // Stops at the first failure. On success, one new effect has been set up.
    return NewEffect().SequenceSetup();
}

PF_Err Host::Stop()
{
    PF_Err first = PF_Err_NONE;
    for (auto& e : state_->effects) {
        if (!e->state().sequence_set_up) continue;
        PF_Err err = e->SequenceSetdown();
        // Set-down goes on after a failure, and the first error is the one returned.
        if (!first) first = err;
    }
    if (state_->global_set_up) {
        PF_Err err = GlobalSetdown();
        if (!first) first = err;
    }
    return first;
}

PF_Err Host::About(std::string* text)
{
    CommandContext ctx;
    ctx.cmd = PF_Cmd_ABOUT;
    PF_Err err = state_->Run(ctx, nullptr, nullptr);
    if (text) *text = ctx.out.return_msg;
    return err;
}

PF_Err Host::GlobalSetup()
{
    State& s = *state_;
    CommandContext ctx;
    ctx.cmd = PF_Cmd_GLOBAL_SETUP;
    // global_data is taken from the output even when the command fails, so a handle the plug-in
    // made is still kept or reported.
    PF_Err err = s.Run(ctx, nullptr, nullptr, [&] {
        s.global_data = ctx.out.global_data;
        s.global_set_up = true;
    });
    if (err == PF_Err_NONE) {
        char text[160];
        // The flags and version returned must match the resource exactly; a mismatch is reported
        // as a problem, not returned as an error.
        if (uint32_t(ctx.out.out_flags) != s.pipl.out_flags ||
            uint32_t(ctx.out.out_flags2) != s.pipl.out_flags2) {
            std::snprintf(text, sizeof text,
                          "global setup flags 0x%08x 0x%08x differ from the resource's 0x%08x 0x%08x",
                          unsigned(ctx.out.out_flags), unsigned(ctx.out.out_flags2),
                          unsigned(s.pipl.out_flags), unsigned(s.pipl.out_flags2));
            s.Problem(text);
        }
        if (ctx.out.my_version != s.pipl.version) {
            std::snprintf(text, sizeof text, "global setup version 0x%08x differs from the resource's 0x%08x",
                          unsigned(ctx.out.my_version), unsigned(s.pipl.version));
            s.Problem(text);
        }
    }
    return err;
}

PF_Err Host::ParamsSetup()
{
    State& s = *state_;
    // Old arbitrary-data values are released before the parameter list is rebuilt from scratch.
    ReleaseAllArb(s);
    s.params.clear();
    // Parameter 0 is the layer the effect is applied to; the host makes it.
    ParamInfo input;
    input.index = 0;
    input.def.param_type = PF_Param_LAYER;
    input.name = "Input";
    s.params.push_back(input);
    CommandContext ctx;
    ctx.cmd = PF_Cmd_PARAMS_SETUP;
    // A setup that failed part way has no count to check.
    PF_Err err = s.Run(ctx, nullptr, nullptr, [&] {
        // Runs inside Run after last.err is set, so a setup that returned an error skips the count
        // check.
        if (ctx.out.num_params != A_long(s.params.size()) && s.last.err == PF_Err_NONE)
            s.Problem("parameter count " + std::to_string(ctx.out.num_params) + " but " +
                      std::to_string(s.params.size()) + " parameters added");
    });
    // Each effect's stored values are reset to match the new parameter list.
    for (auto& e : s.effects) e->state().ResetParams();
    return err;
}

PF_Err Host::GlobalSetdown()
{
    State& s = *state_;
    // Arbitrary-data values go back while the plug-in can still take them.
    ReleaseAllArb(s);
    CommandContext ctx;
    ctx.cmd = PF_Cmd_GLOBAL_SETDOWN;
    return s.Run(ctx, nullptr, nullptr, [&] {
        s.global_data = nullptr;   // the plug-in gave it back
        s.global_set_up = false;
    });
}

PF_Err Host::Send(PF_Cmd cmd, void* extra)
{
    CommandContext ctx;
    ctx.cmd = cmd;
    return state_->Run(ctx, nullptr, extra);
}

Effect& Host::NewEffect()
{
    auto e = std::make_unique<Effect>(*this);
    Effect& ref = *e;
    state_->effects.push_back(std::move(e));
    return ref;
}

Effect& Host::effect(int i)
{
    // Makes the first effect when there is none. Any other out-of-range index throws from at().
    if (state_->effects.empty()) NewEffect();
    return *state_->effects.at(size_t(i));
}

int Host::effect_count() const { return int(state_->effects.size()); }

const std::vector<ParamInfo>& Host::params() const { return state_->params; }

int Host::FindParam(const std::string& name) const
{
    // Index 0, the host's input layer, is never matched by name.
    for (const ParamInfo& p : state_->params)
        if (p.index > 0 && p.name == name) return p.index;
    return -1;
}

const CommandResult& Host::last() const { return state_->last; }
PF_Handle Host::global_data() const { return state_->global_data; }
AEGP_PluginID Host::registered_id() const { return state_->registered_id; }
std::string Host::registered_name() const { return state_->registered_name; }
std::string Host::options_button_name() const { return state_->options_button_name; }
int Host::custom_ui_registrations() const { return state_->custom_ui_registrations; }
PF_CustomUIInfo Host::custom_ui_info() const { return state_->custom_ui_info; }

void Host::SetThreadCount(int threads) { state_->pool.Resize(DefaultThreads(threads)); }
int Host::thread_count() const { return state_->pool.size(); }

std::vector<int32_t> Host::IterationCounts() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->iteration_counts;
}
void Host::SetProjectPath(const std::string& path) { state_->project_path = path; }
std::string Host::project_path() const { return state_->project_path; }

bool Host::FailCall(const std::string& name, int nth, PF_Err err)
{
    Fn fn;
    if (nth < 1 || !FnByName(name, &fn)) return false;
    // A zero nth or an unknown name arms nothing and returns false. An error of none is replaced
    // by out of memory, so the call really fails.
    state_->faults.Arm(fn, nth, err == PF_Err_NONE ? PF_Err_OUT_OF_MEMORY : err);
    return true;
}

void Host::AbortAtPoll(int nth)
{
    // The target is an absolute poll number: with 4 polls already made and nth 2, the abort falls
    // on poll 6. A value below 1 disarms.
    state_->abort_at = nth < 1 ? 0 : state_->abort_polls.load() + nth;
}

namespace {

// The host functions that fail together as one kind of call; none for the
// abort kind, which the abort callback answers itself.
std::vector<Fn> KindFunctions(FaultKind kind)
{
    switch (kind) {
    case FaultKind::kNewHandle: return {Fn::host_new_handle};
    case FaultKind::kLock: return {Fn::host_lock_handle, Fn::AEGP_LockMemHandle};
    case FaultKind::kWorld: return {Fn::new_world, Fn::PF_NewWorld};
    case FaultKind::kCheckout:
        return {Fn::checkout_param, Fn::checkout_layer, Fn::checkout_layer_pixels,
                Fn::checkout_output};
    case FaultKind::kIterate: return {Fn::iterate_generic};
    case FaultKind::kSuite: return {Fn::AcquireSuite};
    case FaultKind::kAbort: break;
    }
    // The abort kind has no functions; the abort callback answers it from abort_at.
    return {};
}

}  // namespace

const char* FaultKindName(FaultKind kind)
{
    // This order must follow the FaultKind values, since the kind is used as an index.
    static const char* const kNames[kFaultKindCount] = {"new handle", "lock", "world",
                                                        "check-out", "iterate", "abort", "suite"};
    return kNames[int(kind)];
}

void Host::FailNth(FaultKind kind, int nth)
{
    if (nth < 1) return;
    if (kind == FaultKind::kAbort) return AbortAtPoll(nth);
    // Check-outs fail with an invalid index, and every other kind fails with out of memory.
    const PF_Err err = kind == FaultKind::kCheckout ? PF_Err_INVALID_INDEX : PF_Err_OUT_OF_MEMORY;
    state_->faults.ArmGroup(KindFunctions(kind), nth, err);
}

bool Host::FaultPending() const
{
    const int64_t at = state_->abort_at.load();
    // An abort counts as pending until the poll count reaches its target.
    return state_->faults.Pending() || (at > 0 && state_->abort_polls.load() < at);
}

int64_t Host::KindCount(FaultKind kind) const
{
    if (kind == FaultKind::kAbort) return state_->abort_polls.load();
    int64_t n = 0;
    // The count sums the counters of every function in the kind. For the abort kind it is the
    // number of polls instead.
    for (Fn fn : KindFunctions(kind)) n += state_->faults.Count(fn);
    return n;
}

void Host::DisableSuite(const std::string& name, int32_t version)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->disabled_suites.insert({name, version});
}

void Host::EnableSuite(const std::string& name, int32_t version)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->disabled_suites.erase({name, version});
}

void Host::ClearFaults()
{
    // Only armed failures, the abort target and disabled suites are cleared; call counts keep
    // running.
    state_->faults.Clear();
    state_->abort_at = 0;
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->disabled_suites.clear();
}

int64_t Host::CallCount(const std::string& name) const
{
    Fn fn;
    // Returns -1 for a name not in the list, so it can be told from a count of zero.
    return FnByName(name, &fn) ? state_->faults.Count(fn) : -1;
}

void Host::CountHotCalls(bool on) { state_->faults.SetCountHot(on); }

std::vector<std::string> Host::CallNames()
{
    std::vector<std::string> out;
    for (int i = 0; i < kFnCount; ++i) out.push_back(FnName(Fn(i)));
    return out;
}

std::vector<std::string> Host::Leaks() const { return state_->Leaks(); }
const std::vector<std::string>& Host::problems() const { return state_->problems; }

std::string Host::ProblemText() const
{
    std::string out;
    // Each problem ends with a newline, including the last.
    for (const std::string& p : state_->problems) out += p + "\n";
    return out;
}

void Host::ClearProblems()
{
    std::lock_guard<std::mutex> lock(state_->problem_mutex);
    state_->problems.clear();
}

}  // namespace hostemu
