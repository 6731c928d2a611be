// Internal state of the effect host, shared by the files that implement its
// callbacks and suites.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <tuple>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ae_smart.h"
#include "ae_custom_ui.h"
#include "aegp_suites.h"
#include "pf_suites.h"
#include "hostemu/host.h"
#include "faults.h"
#include "thread_pool.h"

namespace hostemu::detail {

struct CommandContext;

// A world the host made: the record the plug-in sees, the buffer with guard
// bytes around every row, and who owns it.
struct WorldAlloc {
    enum Owner { kPlugin, kHostLent };
    PF_EffectWorld* world = nullptr;    // the record the plug-in fills/sees
    uint8_t* buffer = nullptr;          // whole allocation
    size_t buffer_size = 0;
    size_t alloc_size = 0;
    size_t row_payload = 0;             // width x pixel size
    Depth depth = Depth::k8;
    Owner owner = kPlugin;
    std::string what;                   // for reports
};

// A parameter check-out that has not been checked in.
struct ParamCheckout {
    Effect::State* inst = nullptr;
    PF_ParamDef* def = nullptr;
    int index = 0;
    PF_EffectWorld* layer_world = nullptr;   // the host world lent for a layer
};

}  // namespace hostemu::detail

// The effect reference of one command: which host, instance and command.
struct PF_ProgressInfo {
    hostemu::detail::CommandContext* cmd;
};
// A host memory handle points at this record, whose first member is the
// data pointer: dereferencing the handle gives the data, as the interface
// promises.
struct PF_HandleRecord {
    void* data;
    uint32_t magic;
    uint64_t size;
    std::atomic<int> locks;
};
// The records behind the general layer's references. A reference is a
// handle: the address of the record's first member, which points back at
// the record.
struct _Up_OpaqueMem {
    _Up_OpaqueMem* self;
    uint32_t magic;
    void* data;
    uint64_t size;
    std::atomic<int> locks;
    std::string what;
};
struct _AEGP_Effect {
    _AEGP_Effect* self;
    hostemu::Effect::State* inst;
};
struct _AEGPp_Stream {
    _AEGPp_Stream* self;
    hostemu::Effect::State* inst;
    int index;
};
struct _AEGP_Layer {
    _AEGP_Layer* self;
    hostemu::Effect::State* inst;
};
struct _AEGP_Comp {
    _AEGP_Comp* self;
};
struct _AEGP_Project {
    _AEGP_Project* self;
};

namespace hostemu::detail {

inline PF_HandleRecord* RecordOf(PF_Handle h) { return reinterpret_cast<PF_HandleRecord*>(h); }
inline PF_Handle HandleOf(PF_HandleRecord* r) { return &r->data; }
// The handle of a general-layer record, and the record of a handle (never
// read through: a stale handle is only compared).
template <class T>
T** RefOf(T* record) { return &record->self; }
template <class T>
T* RecordOf(T** handle) { return reinterpret_cast<T*>(handle); }

}  // namespace hostemu::detail

namespace hostemu {

namespace detail {

struct Keyframe {
    double time;
    Value value;
};

struct ParamState {
    Value constant;
    std::vector<Keyframe> keys;          // sorted by time
    bool hidden = false;
    bool point_is_default = true;        // a point's default follows the layer's size
    PF_ParamDef ui_def{};                // the definition as the interface shows it
    PF_Handle arb = nullptr;             // arbitrary data: the value the host keeps
};

// One layer check-out requested at pre-render, served at smart render.
struct PendingCheckout {
    LayerCheckout checkout;
    double time = 0;                      // seconds
    WorldAlloc* world = nullptr;          // made on the first pixel check-out
    PF_EffectWorld record{};
};

struct CommandContext {
    PF_ProgressInfo ref{this};
    Host::State* host = nullptr;
    Effect::State* inst = nullptr;       // null for module-level commands
    PF_Cmd cmd = 0;
    PF_InData in{};
    PF_OutData out{};
    Depth depth = Depth::k8;
    double time = 0;
    Downsample downsample{};
    std::vector<PF_ParamDef> param_defs;
    std::vector<PF_ParamDef*> param_ptrs;
    // Smart commands: layer check-outs of the request, the output world.
    std::vector<PendingCheckout>* checkouts = nullptr;
    WorldAlloc* output = nullptr;
    // Runs instead of the entry point when set (RenderSettings::smart_render).
    std::function<PF_Err(PF_InData*, PF_OutData*, void* extra)> entry_override;
    // Abort polling (thread-safe: iteration workers may poll).
    std::atomic<bool> aborted{false};
    // An abort call from a thread index other than 0 was reported.
    std::atomic<bool> off_thread_reported{false};
};

}  // namespace detail

struct Effect::State {
    Host::State* host = nullptr;
    PF_Handle sequence_data = nullptr;
    Image input_layer;
    // Layers as a render sees them (depth, downsampling), made once.
    std::map<std::tuple<const Image*, Depth, Downsample>, Image> seen_cache;
    AEGP_ObjectType object_type = AEGP_ObjectType_AV;
    std::optional<PF_LRect> layer_bounds;
    std::vector<detail::ParamState> params;  // by host index
    _AEGP_Layer layer{&layer, this};
    bool sequence_set_up = false;

    // Every parameter back to its default (after parameter setup).
    void ResetParams();
    Value ValueAt(int index, double seconds) const;
    // The image of layer parameter index at a time (null: no layer).
    const Image* LayerImage(int index, double seconds) const;
    const Image& Seen(const Image& image, Depth depth, Downsample downsample);
};

struct Host::State {
    PiplInfo pipl;
    void* library = nullptr;
    PF_EntryPointFunc entry = nullptr;
    std::string path;

    PF_Handle global_data = nullptr;
    bool global_set_up = false;
    std::vector<ParamInfo> params;
    std::vector<std::unique_ptr<Effect>> effects;
    std::vector<PF_Handle> arb_handles;      // handles the parameters' definitions hand over

    AEGP_PluginID registered_id = 0;
    std::string registered_name;
    std::string options_button_name;
    int custom_ui_registrations = 0;
    PF_CustomUIInfo custom_ui_info{};    // as the last registration gave it
    std::string project_path;
    // Script engine and drawing surface (script.cpp, drawing.cpp).
    std::optional<std::string> script_result;
    std::vector<std::string> scripts;
    std::vector<DrawnText> drawn;            // by the event being sent
    int drawbot_objects = 0;                 // brushes and fonts not released

    CommandResult last;
    detail::CommandContext* current = nullptr;   // the command being run
    std::vector<std::string> problems;
    std::mutex problem_mutex;
    double last_entry_ms = 0;            // wall time of the last entry point call

    // Resources, guarded by mutex (some callbacks run on iteration threads).
    mutable std::mutex mutex;
    std::unordered_set<PF_HandleRecord*> handles;
    std::unordered_set<_Up_OpaqueMem*> mem_handles;
    std::unordered_map<void*, detail::WorldAlloc*> worlds;   // by PF_EffectWorld*
    uint64_t world_bytes_alive = 0;   // of the worlds above
    uint64_t world_bytes_peak = 0;    // the most alive at once since the last render began
    std::vector<detail::ParamCheckout> param_checkouts;
    std::unordered_set<_AEGP_Effect*> effect_refs;
    std::unordered_set<_AEGPp_Stream*> streams;
    std::multiset<AEGP_StreamRefH> stream_values;
    std::map<std::pair<std::string, int32_t>, int> suites_held;
    std::set<std::pair<std::string, int32_t>> disabled_suites;
    PF_Handle pending_pre_render = nullptr;    // kept between pre-render and render

    detail::FaultTable faults;
    detail::ThreadPool pool;
    std::vector<int32_t> iteration_counts;   // asked of iterate_generic, under mutex
    std::atomic<int64_t> abort_polls{0};
    std::atomic<int64_t> abort_at{0};     // 0: never

    _AEGP_Comp comp{&comp};
    _AEGP_Project project{&project};

    void Problem(const std::string& text);
    // After each command: leaks, guard bytes.
    void CheckAfterCommand(const detail::CommandContext& ctx);
    std::vector<std::string> Leaks() const;
    PF_Err Run(detail::CommandContext& ctx, PF_EffectWorld* output, void* extra,
               const std::function<void()>& after_entry = {});
    void FillInData(detail::CommandContext& ctx);
    void FillParamArray(detail::CommandContext& ctx);
};

namespace detail {

extern Host::State* g_host;   // the one host of the process

// Tables of callbacks and suites.
extern const SPBasicSuite kBasicSuite;
extern PF_UtilCallbacks kUtilCallbacks;
extern const PF_InteractCallbacks kInteractCallbacks;
const void* FindSuite(const std::string& name, int32_t version);

// Handles (also used by the host itself).
PF_Handle NewHandle(uint64_t size);
void* LockHandle(PF_Handle h);
void UnlockHandle(PF_Handle h);
void DisposeHandle(PF_Handle h);
uint64_t HandleSize(PF_Handle h);
bool IsLiveHandle(PF_Handle h);

// Worlds.
// Initial pixels: zero, a non-zero pattern (hosts promise nothing), or
// none at all when the caller writes every pixel.
enum WorldFill { kClear, kGarbage, kNoFill };
WorldAlloc* AllocWorld(int width, int height, Depth depth, WorldFill fill, WorldAlloc::Owner owner,
                       const std::string& what, PF_EffectWorld* record);
void FreeWorld(WorldAlloc* alloc);
void ReleaseWorldPool();   // frees the buffers kept for reuse     // also unregisters; record is kept
bool CheckGuards(const WorldAlloc& alloc);
WorldAlloc* FindWorld(const PF_EffectWorld* world);
// Fills a world of the image's depth with the image's pixels from
// (src_x, src_y) onward, transparent where the image has none.
void BlitImage(const Image& src, int src_x, int src_y, PF_EffectWorld* dst, int width, int height);

// Parameters.
void FillDefValue(const ParamInfo& info, const Value& value, Downsample downsample,
                  PF_ParamDef* def);
Value DefaultValue(const ParamInfo& info);

// Suites defined in their own files.
extern const PF_HandleSuite1 kHandleSuite1;
extern const PF_WorldSuite1 kWorldSuite1;
extern const PF_WorldSuite2 kWorldSuite2;
extern const PF_Iterate8Suite1 kIterate8Suite1;
extern const AEGP_IterateSuite1 kAEGPIterateSuite1;
extern const PF_Sampling8Suite1 kSampling8Suite1;
extern const PF_Sampling16Suite1 kSampling16Suite1;
extern const PF_SamplingFloatSuite1 kSamplingFloatSuite1;
extern const PF_EffectUISuite1 kEffectUISuite1;
extern const PF_ParamUtilsSuite1 kParamUtilsSuite1;
extern const AEGP_PFInterfaceSuite1 kPFInterfaceSuite1;
extern const AEGP_LayerSuite7 kLayerSuite7;
extern const AEGP_StreamSuite4 kStreamSuite4;
extern const AEGP_DynamicStreamSuite4 kDynamicStreamSuite4;
extern const AEGP_EffectSuite2 kEffectSuite2;
extern const AEGP_EffectSuite3 kEffectSuite3;
extern const AEGP_UtilitySuite3 kUtilitySuite3;
extern const AEGP_UtilitySuite5 kUtilitySuite5;
extern const AEGP_MemorySuite1 kMemorySuite1;
extern const AEGP_ProjSuite5 kProjSuite5;

// Smart-render callbacks.
extern const PF_PreRenderCallbacks kPreRenderCallbacks;
extern const PF_SmartRenderCallbacks kSmartRenderCallbacks;

AEGP_MemHandle NewHostMemHandle(const void* data, uint64_t size, const char* what);
PF_Err AbortCallback(PF_ProgPtr ref);

inline CommandContext* Ctx(PF_ProgPtr ref) { return ref ? ref->cmd : nullptr; }

}  // namespace detail
}  // namespace hostemu
