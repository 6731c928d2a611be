// Test fixture: an effect host with the probe plug-in loaded; tests act
// inside real commands through the probe's hook.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "aegp_suites.h"
#include "hostemu/host.h"
#include "hostemu/library.h"
#include "probe_hook.h"

using hostemu::kRegisteredPluginId;

// Each test gets a new host with the probe plug-in loaded. The test drives it by assigning hook_,
// which the plug-in calls for every command it receives.
class ProbeTest : public ::testing::Test {
public:
    using Body = std::function<PF_Err(PF_InData* in_data, PF_OutData* out_data)>;

    void SetUp() override
    {
        host_ = std::make_unique<hostemu::Host>(hostemu::HostConfig{4});
        std::string error;
        ASSERT_TRUE(host_->Load(OMBRIX_PROBE_PLUGIN, &error)) << error;
        // Opens the plug-in a second time only to find ProbeSetHook. It is given hook_'s address,
        // so later assignments to hook_ take effect inside the plug-in without calling it again.
        void* lib = hostemu::OpenLibrary(OMBRIX_PROBE_PLUGIN, nullptr);
        ASSERT_NE(lib, nullptr);
        auto set = reinterpret_cast<void (*)(ProbeHook*)>(hostemu::LibrarySymbol(lib, "ProbeSetHook"));
        ASSERT_NE(set, nullptr);
        set(&hook_);
        hostemu::CloseLibrary(lib);   // the host keeps it loaded
    }

    void TearDown() override
    {
        // Clears the hook before the host is destroyed, so any command sent while the host shuts
        // down does not run a test lambda.
        hook_ = nullptr;
        host_.reset();
    }

    // Global setup, parameter setup running add_params (may be empty), one
    // instance's sequence setup.
    void Start(const Body& add_params = {})
    {
        // The hook captures add_params by reference. That reference is only valid while
        // host_->Start() runs, and hook_ is cleared right after it.
        hook_ = [&](PF_Cmd cmd, PF_InData* in, PF_OutData* out, PF_ParamDef**, PF_EffectWorld*, void*) -> PF_Err {
            if (cmd == PF_Cmd_GLOBAL_SETUP) {
                out->my_version = kProbeVersion;
                out->out_flags = kProbeOutFlags;
                out->out_flags2 = kProbeOutFlags2;
                const void* s = nullptr;
                in->pica_basicP->AcquireSuite(kAEGPUtilitySuite, 7, &s);
                AEGP_PluginID id = 0;
                PF_Err err = static_cast<const AEGP_UtilitySuite3*>(s)->AEGP_RegisterWithAEGP(nullptr, "Probe", &id);
                in->pica_basicP->ReleaseSuite(kAEGPUtilitySuite, 7);
                return err;
            }
            if (cmd == PF_Cmd_PARAMS_SETUP) {
                PF_Err err = add_params ? add_params(in, out) : PF_Err_NONE;
                // Raises num_params by the number of successful Add calls, so the count the host
                // gets matches the parameters actually registered.
                out->num_params += NumAdded();
                return err;
            }
            return PF_Err_NONE;
        };
        // Resets the count so each Start counts only its own adds.
        added_ = 0;
        adding_ = true;
        ASSERT_EQ(host_->Start(), PF_Err_NONE);
        adding_ = false;
        hook_ = nullptr;
    }

    // Runs body inside one command of the effect.
    PF_Err Inside(const Body& body, PF_Cmd cmd = PF_Cmd_UPDATE_PARAMS_UI)
    {
        // body and cmd are captured by reference. They stay alive until Send returns, and hook_ is
        // cleared right after that. Every other command is answered with PF_Err_NONE.
        hook_ = [&](PF_Cmd c, PF_InData* in, PF_OutData* out, PF_ParamDef**, PF_EffectWorld*, void*) -> PF_Err {
            return c == cmd ? body(in, out) : PF_Err_NONE;
        };
        PF_Err err = host_->effect().Send(cmd);
        hook_ = nullptr;
        return err;
    }

    hostemu::Host& host() { return *host_; }
    hostemu::Effect& fx() { return host_->effect(); }

    // add_param through in_data, counting what was added.
    PF_Err Add(PF_InData* in, PF_ParamDef def)
    {
        // Index -1 asks add_param to append the parameter. added_ counts only adds that returned
        // no error.
        PF_Err err = in->inter.add_param(in->effect_ref, -1, &def);
        if (!err) ++added_;
        return err;
    }
    int NumAdded() const { return added_; }

protected:

    std::unique_ptr<hostemu::Host> host_;
    ProbeHook hook_;
    int added_ = 0;
    bool adding_ = false;
};
