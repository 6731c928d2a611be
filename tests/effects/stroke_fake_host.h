// Just enough of a host to run the stroke's render body directly: worlds
// made and disposed, copies and fills, layer check-outs, the abort poll and
// the generic iteration (run in turn on the calling thread). The render
// context is built by hand around in-memory input and output worlds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "ae_effect.h"
#include "framework/entry/plugin.h"
#include "framework/render/render_context.h"

namespace Ombrix::StrokeTest {

class FakeRenderHost {
public:
    explicit FakeRenderHost(uint32_t depth);
    ~FakeRenderHost();
    FakeRenderHost(const FakeRenderHost&) = delete;
    FakeRenderHost& operator=(const FakeRenderHost&) = delete;

    // A world the host lends (input, output, checked-out layers).
    PF_EffectWorld* NewLentWorld(int32_t width, int32_t height, int32_t origin_x = 0,
                                 int32_t origin_y = 0);
    // The layer a layer parameter (by host index) holds; none by default.
    void SetLayer(int32_t host_index, PF_EffectWorld* world) { layers_[host_index] = world; }

    // The render context of one render over input and output.
    std::unique_ptr<EffectRenderContext> Context(PF_EffectWorld* input, PF_EffectWorld* output,
                                                 const ParamValue* records, double downsample_x = 1,
                                                 double downsample_y = 1);

    uint32_t depth;
    bool float_world_suite_missing = false;
    int iterations = 3;           // the host's once-per-processor count and thread count
    int checkouts = 0;
    int checkouts_with_pixels = 0;
    int checkins = 0;
    int worlds_alive = 0;
    PF_InData in_data{};
    PF_OutData out_data{};

    static FakeRenderHost* current;
    std::size_t PixelBytes() const;

private:
    struct Storage {
        std::vector<unsigned char> bytes;
        std::unique_ptr<PF_EffectWorld> world;
    };
    PF_EffectWorld* Allocate(int32_t width, int32_t height, std::size_t pixel_bytes);
    friend struct FakeCallbacks;

    PF_UtilCallbacks utils_{};
    SPBasicSuite basic_{};
    PluginDescription plugin_{};
    std::vector<std::unique_ptr<Storage>> lent_;
    std::map<void*, std::vector<unsigned char>> made_;
    std::map<int32_t, PF_EffectWorld*> layers_;
};

// Records for the stroke's table with every default value.
std::vector<ParamValue> DefaultStrokeRecords();

}  // namespace Ombrix::StrokeTest
