#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <utility>

#include "framework/entry/plugin.h"
#include "framework/pixels/iterate_job.h"
#include "framework/pixels/scratch_memory.h"
#include "framework/render/smart_render.h"

namespace Ombrix {
namespace {

// Every function the host calls into the plug-in lets no exception out.
static_assert(noexcept(DispatchCommand(std::declval<const PluginDescription&>(), 0, nullptr,
                                       nullptr, nullptr, nullptr, nullptr)));
static_assert(noexcept(IterateCallback(nullptr, 0, 0, 1)));
static_assert(noexcept(DeletePreRenderData(nullptr)));
static_assert(noexcept(GuardedRenderEntry(std::declval<const PluginDescription&>(), 0, nullptr,
                                          nullptr, nullptr, nullptr, false)));

int g_calls = 0;
int g_throw_kind = 0;

PF_Err ThrowingSetup(PF_InData*, PF_OutData*, PF_ParamDef*[], PF_EffectWorld*)
{
    ++g_calls;
    switch (g_throw_kind) {
    case 1: throw static_cast<long>(PF_Err_BAD_CALLBACK_PARAM);
    case 2: throw std::bad_alloc();
    case 3: throw std::runtime_error("anything else");
    case 4: throw 42;
    default: return PF_Err_INVALID_INDEX;
    }
}

ModuleState g_state;
constexpr PluginDescription kDescription{
    .identity = {"Test", 0, 0},
    .commands = CommandMask({PF_Cmd_PARAMS_SETUP}),
    .file_param_index = -1,
    .has_preset_cache = false,
    .cache_ops = nullptr,
    .state = &g_state,
    .table = nullptr,
    .table_count = 0,
    .render_body = nullptr,
    .params_setup = ThrowingSetup,
    .user_changed_param = nullptr,
    .update_params_ui = nullptr,
    .query_dynamic_flags = nullptr,
    .smart_pre_render = nullptr,
    .file_param_event = nullptr,
    .string_arb_callback = nullptr,
};

TEST(DispatchCommand, NothingThrownLeavesTheEntryPoint)
{
    const std::pair<int, PF_Err> cases[] = {
        {0, PF_Err_INVALID_INDEX},         // the handler's own result
        {1, PF_Err_BAD_CALLBACK_PARAM},    // a thrown host error code
        {2, PF_Err_OUT_OF_MEMORY},
        {3, PF_Err_INTERNAL_STRUCT_DAMAGED},
        {4, PF_Err_INTERNAL_STRUCT_DAMAGED},
    };
    for (auto [kind, expected] : cases) {
        g_throw_kind = kind;
        EXPECT_EQ(DispatchCommand(kDescription, PF_Cmd_PARAMS_SETUP, nullptr, nullptr, nullptr,
                                  nullptr, nullptr),
                  expected)
            << kind;
    }
}

TEST(DispatchCommand, CommandsNotHandledAnswerZeroAndCallNothing)
{
    g_calls = 0;
    g_throw_kind = 1;
    for (PF_Cmd cmd : {-1, 0, 2, 7, 11, 16, 24, 25, 31, 32, 1000}) {
        EXPECT_EQ(DispatchCommand(kDescription, cmd, nullptr, nullptr, nullptr, nullptr, nullptr),
                  PF_Err_NONE)
            << cmd;
    }
    EXPECT_EQ(g_calls, 0);
}

// What the module keeps between renders goes back to the system at global
// set-down, and after any command that ran out of memory; other failures
// leave it kept.
TEST(DispatchCommand, SetDownAndMemoryShortageGiveBackTheKeptScratchMemory)
{
    PluginDescription description = kDescription;
    description.commands = CommandMask({PF_Cmd_PARAMS_SETUP, PF_Cmd_GLOBAL_SETDOWN});
    auto keep_a_block = [] {
        ScratchVector<float> buffer;
        buffer.resize(kScratchMinBytes / sizeof(float));
        buffer.front() = buffer.back() = 1.0f;
    };
    PF_InData in{};   // no global data: set-down has nothing of the host's to give back

    keep_a_block();
    ASSERT_GT(ModuleScratch().stats().kept_bytes, 0u);
    EXPECT_EQ(DispatchCommand(description, PF_Cmd_GLOBAL_SETDOWN, &in, nullptr, nullptr, nullptr,
                              nullptr),
              PF_Err_NONE);
    EXPECT_EQ(ModuleScratch().stats().kept_bytes, 0u);

    for (const int kind : {0, 1, 3, 2}) {   // the last one runs out of memory
        keep_a_block();
        g_throw_kind = kind;
        (void)DispatchCommand(description, PF_Cmd_PARAMS_SETUP, nullptr, nullptr, nullptr,
                              nullptr, nullptr);
        if (kind == 2)
            EXPECT_EQ(ModuleScratch().stats().kept_bytes, 0u);
        else
            EXPECT_GT(ModuleScratch().stats().kept_bytes, 0u) << kind;
    }
}

// Every smart render counts for the module's pool, whatever it answers
// (here the host's suites are missing): a kept block no render takes goes
// back to the system once enough renders have finished.
TEST(DispatchCommand, SmartRendersLetIdleScratchMemoryGo)
{
    PluginDescription description = kDescription;
    description.commands = CommandMask({PF_Cmd_SMART_RENDER});
    ReleaseModuleScratch();
    {
        ScratchVector<float> buffer;
        buffer.resize(kScratchMinBytes / sizeof(float));
    }
    ASSERT_GT(ModuleScratch().stats().kept_bytes, 0u);
    PF_InData in{};
    PF_SmartRenderExtra extra{};
    for (uint64_t render = 1; render <= kScratchIdleRenders; ++render) {
        EXPECT_NE(DispatchCommand(description, PF_Cmd_SMART_RENDER, &in, nullptr, nullptr,
                                  nullptr, &extra),
                  PF_Err_NONE);
        if (render < kScratchIdleRenders)
            EXPECT_GT(ModuleScratch().stats().kept_bytes, 0u) << render;
    }
    EXPECT_EQ(ModuleScratch().stats().kept_bytes, 0u);
}

TEST(CommandMask, SetsOneBitPerCommand)
{
    EXPECT_EQ(CommandMask({0, 1, 24}), 0x01000003u);
    EXPECT_EQ(CommandMask({}), 0u);
}

}  // namespace
}  // namespace Ombrix
