// Host handles with lock counts, suites by name and version, the leak
// report, and fault injection.
#include "probe_fixture.h"

#include <cstring>

#include "aegp_suites.h"
#include "pf_suites.h"

namespace {

// Each call is one acquisition of version 1 of the handle suite, so every caller must release it
// once, or the leak report lists the suite. A failed acquire is only recorded as a test failure;
// the function still returns whatever `s` holds.
const PF_HandleSuite1* HandleSuite(PF_InData* in)
{
    const void* s = nullptr;
    EXPECT_EQ(in->pica_basicP->AcquireSuite(kPFHandleSuite, kPFHandleSuiteVersion1, &s), kSPNoError);
    return static_cast<const PF_HandleSuite1*>(s);
}

}  // namespace

// The handle is locked once through the suite and once through `in->utils`. Both locks must give
// the same pointer and raise one shared count, so two unlocks are needed before the final lock,
// unlock and dispose. The empty report at the end shows the count came back to zero.
TEST_F(ProbeTest, HandlesKeepSizeContentsAndLockCounts)
{
    Start();
    EXPECT_EQ(Inside([&](PF_InData* in, PF_OutData*) {
        const PF_HandleSuite1* hs = HandleSuite(in);
        PF_Handle h = hs->host_new_handle(24);
        EXPECT_NE(h, nullptr);
        EXPECT_EQ(in->utils->host_get_handle_size(h), 24u);
        auto* p = static_cast<uint8_t*>(hs->host_lock_handle(h));
        auto* q = static_cast<uint8_t*>(in->utils->host_lock_handle(h));   // a second lock
        EXPECT_EQ(p, q);
        // The last of the 24 bytes is written so that the relock below can show the contents
        // outlive an unlock.
        p[23] = 7;
        in->utils->host_unlock_handle(h);
        hs->host_unlock_handle(h);
        EXPECT_EQ(static_cast<uint8_t*>(hs->host_lock_handle(h))[23], 7);
        hs->host_unlock_handle(h);
        hs->host_dispose_handle(h);
        in->pica_basicP->ReleaseSuite(kPFHandleSuite, kPFHandleSuiteVersion1);
        return PF_Err_NONE;
    }), PF_Err_NONE);
    EXPECT_EQ(host().ProblemText(), "");
}

TEST_F(ProbeTest, LeakReportNamesWhatACommandKept)
{
    Start();
    PF_Handle kept = nullptr;
    // This command keeps a 40-byte handle, one lock on it and one suite acquisition on purpose.
    // The leak report is read after the command ends, so all three must appear in it.
    Inside([&](PF_InData* in, PF_OutData*) {
        kept = in->utils->host_new_handle(40);
        in->utils->host_lock_handle(kept);
        const void* s;
        in->pica_basicP->AcquireSuite(kAEGPLayerSuite, kAEGPLayerSuiteVersion7, &s);
        return PF_Err_NONE;
    });
    const std::string report = host().ProblemText();
    EXPECT_NE(report.find("handle of 40 bytes not disposed"), std::string::npos) << report;
    EXPECT_NE(report.find("left locked 1 time(s)"), std::string::npos) << report;
    EXPECT_NE(report.find("\"AEGP Layer Suite\" 13 acquired 1 time(s)"), std::string::npos) << report;

    // Giving everything back empties the report.
    host().ClearProblems();
    Inside([&](PF_InData* in, PF_OutData*) {
        in->utils->host_unlock_handle(kept);
        in->utils->host_dispose_handle(kept);
        in->pica_basicP->ReleaseSuite(kAEGPLayerSuite, kAEGPLayerSuiteVersion7);
        return PF_Err_NONE;
    });
    EXPECT_EQ(host().ProblemText(), "");
    // `Leaks()` is checked as well as the text: nothing may stay tracked once the lock, handle and
    // suite are all given back.
    EXPECT_TRUE(host().Leaks().empty());
}

// Unlocking a handle that was never locked, locking a disposed handle (which gives null) and
// releasing a suite that was never acquired each add a line to the report. No error code is
// expected from these calls.
TEST_F(ProbeTest, MisuseOfHandlesIsReported)
{
    Start();
    Inside([&](PF_InData* in, PF_OutData*) {
        PF_Handle h = in->utils->host_new_handle(8);
        in->utils->host_unlock_handle(h);             // never locked
        in->utils->host_dispose_handle(h);
        EXPECT_EQ(in->utils->host_lock_handle(h), nullptr);   // disposed
        in->pica_basicP->ReleaseSuite(kPFWorldSuite, 1);      // never acquired
        return PF_Err_NONE;
    });
    const std::string report = host().ProblemText();
    EXPECT_NE(report.find("was not locked"), std::string::npos) << report;
    EXPECT_NE(report.find("not a live handle"), std::string::npos) << report;
    EXPECT_NE(report.find("was not acquired"), std::string::npos) << report;
}

TEST_F(ProbeTest, SuitesAreFoundByNameAndVersionAndCanBeSwitchedOff)
{
    Start();
    // Only version 2 is switched off; version 1 under the same name must still be acquired.
    host().DisableSuite(kPFWorldSuite, kPFWorldSuiteVersion2);
    Inside([&](PF_InData* in, PF_OutData*) {
        const SPBasicSuite* sp = in->pica_basicP;
        const void* s = nullptr;
        EXPECT_EQ(sp->AcquireSuite(kPFWorldSuite, kPFWorldSuiteVersion1, &s), kSPNoError);
        EXPECT_NE(s, nullptr);
        sp->ReleaseSuite(kPFWorldSuite, kPFWorldSuiteVersion1);
        // A failed acquire writes null to `s`, even though `s` was non-null just before. An
        // unknown version (7) or an unknown name fails in the same way, and none of these leaves
        // anything to release.
        EXPECT_NE(sp->AcquireSuite(kPFWorldSuite, kPFWorldSuiteVersion2, &s), kSPNoError);
        EXPECT_EQ(s, nullptr);
        EXPECT_NE(sp->AcquireSuite(kPFWorldSuite, 7, &s), kSPNoError);
        EXPECT_NE(sp->AcquireSuite("No Such Suite", 1, &s), kSPNoError);
        return PF_Err_NONE;
    });
    EXPECT_EQ(host().ProblemText(), "");
}

TEST_F(ProbeTest, FaultInjectionFailsTheNthCall)
{
    Start();
    // `FailCall(name, n)` makes only the nth call of that function fail, once. It returns false
    // for a name the host does not know. The optional third argument chooses the error code that
    // is returned.
    ASSERT_TRUE(host().FailCall("host_new_handle", 2));
    ASSERT_TRUE(host().FailCall("AEGP_GetNewEffectForEffect", 1, PF_Err_INTERNAL_STRUCT_DAMAGED));
    EXPECT_FALSE(host().FailCall("no_such_function", 1));
    Inside([&](PF_InData* in, PF_OutData*) {
        PF_Handle a = in->utils->host_new_handle(4);
        // A failing `host_new_handle` gives null, so `b` is never disposed.
        PF_Handle b = in->utils->host_new_handle(4);   // the second call fails
        PF_Handle c = in->utils->host_new_handle(4);   // once
        EXPECT_NE(a, nullptr);
        EXPECT_EQ(b, nullptr);
        EXPECT_NE(c, nullptr);
        in->utils->host_dispose_handle(a);
        in->utils->host_dispose_handle(c);
        const void* s;
        in->pica_basicP->AcquireSuite(kAEGPPFInterfaceSuite, 1, &s);
        AEGP_EffectRefH effect = nullptr;
        EXPECT_EQ(static_cast<const AEGP_PFInterfaceSuite1*>(s)->AEGP_GetNewEffectForEffect(
                      kRegisteredPluginId, in->effect_ref, &effect),
                  PF_Err_INTERNAL_STRUCT_DAMAGED);
        // The failed call leaves `effect` null as well as returning the injected error.
        EXPECT_EQ(effect, nullptr);
        in->pica_basicP->ReleaseSuite(kAEGPPFInterfaceSuite, 1);
        return PF_Err_NONE;
    });
    // The failed call still counts, which makes three calls in all.
    EXPECT_EQ(host().CallCount("host_new_handle"), 3);
    EXPECT_EQ(host().ProblemText(), "");
}

// The calls of one kind count together: the third lock is the failing
// one whether it locks a host handle or a general-layer memory handle, and
// it fails once.
TEST_F(ProbeTest, AKindOfCallFailsAtItsNthCallAcrossItsFunctions)
{
    Start();
    // Lock counts add up from `Start` on, so the count is read here. The difference at the end
    // then covers only this command's locks: the lock at 468, the two memory-handle locks and the
    // lock at 487, which makes 4 including the failed one.
    const int64_t locks_before = host().KindCount(hostemu::FaultKind::kLock);
    host().FailNth(hostemu::FaultKind::kLock, 3);
    EXPECT_TRUE(host().FaultPending());
    Inside([&](PF_InData* in, PF_OutData*) {
        PF_Handle h = in->utils->host_new_handle(4);
        EXPECT_NE(in->utils->host_lock_handle(h), nullptr);
        in->utils->host_unlock_handle(h);
        const void* s = nullptr;
        EXPECT_EQ(in->pica_basicP->AcquireSuite(kAEGPMemorySuite, kAEGPMemorySuiteVersion1, &s),
                  kSPNoError);
        const auto* memory = static_cast<const AEGP_MemorySuite1*>(s);
        const void* p = nullptr;
        EXPECT_EQ(in->pica_basicP->AcquireSuite(kAEGPProjSuite, kAEGPProjSuiteVersion5, &p),
                  kSPNoError);
        const auto* projects = static_cast<const AEGP_ProjSuite5*>(p);
        AEGP_ProjectH project = nullptr;
        EXPECT_EQ(projects->AEGP_GetProjectByIndex(0, &project), PF_Err_NONE);
        AEGP_MemHandle m = nullptr;   // the project's path, made by the host
        EXPECT_EQ(projects->AEGP_GetProjectPath(project, &m), PF_Err_NONE);
        in->pica_basicP->ReleaseSuite(kAEGPProjSuite, kAEGPProjSuiteVersion5);
        void* data = nullptr;
        EXPECT_EQ(memory->AEGP_LockMemHandle(m, &data), PF_Err_NONE);
        // This is the third lock overall, after the one at 468 and the one just above. It returns
        // out of memory and sets `data` to null.
        EXPECT_EQ(memory->AEGP_LockMemHandle(m, &data), PF_Err_OUT_OF_MEMORY);   // the third
        EXPECT_EQ(data, nullptr);
        EXPECT_NE(in->utils->host_lock_handle(h), nullptr);                     // once
        in->utils->host_unlock_handle(h);
        // `m` still holds the one successful lock. Freeing the handle gives that lock up, so no
        // problem is reported.
        EXPECT_EQ(memory->AEGP_FreeMemHandle(m), PF_Err_NONE);
        in->pica_basicP->ReleaseSuite(kAEGPMemorySuite, kAEGPMemorySuiteVersion1);
        in->utils->host_dispose_handle(h);
        return PF_Err_NONE;
    });
    // The pending fault is cleared once it has fired.
    EXPECT_FALSE(host().FaultPending());
    EXPECT_EQ(host().KindCount(hostemu::FaultKind::kLock) - locks_before, 4);
    EXPECT_EQ(host().ProblemText(), "");
}

TEST_F(ProbeTest, AbortAnswersCancelFromTheNthPollUntilTheCommandEnds)
{
    Start();
    // From the third poll on, `abort` answers cancel for the rest of the command. The next command
    // starts polling afresh and gets no error.
    host().AbortAtPoll(3);
    Inside([&](PF_InData* in, PF_OutData*) {
        EXPECT_EQ(in->inter.abort(in->effect_ref), PF_Err_NONE);
        EXPECT_EQ(in->inter.abort(in->effect_ref), PF_Err_NONE);
        EXPECT_EQ(in->inter.abort(in->effect_ref), PF_Interrupt_CANCEL);
        EXPECT_EQ(in->inter.abort(in->effect_ref), PF_Interrupt_CANCEL);
        return PF_Err_NONE;
    });
    Inside([&](PF_InData* in, PF_OutData*) {
        EXPECT_EQ(in->inter.abort(in->effect_ref), PF_Err_NONE);
        return PF_Err_NONE;
    });
}

TEST_F(ProbeTest, FlagWordsThatDifferFromTheResourceAreReported)
{
    // No `Start` here: the hook stands in for global setup. It sets the probe's own version and
    // flags but adds `PF_OutFlag_I_DO_DIALOG`, so the flag word differs from the resource and the
    // host must say so.
    hook_ = [](PF_Cmd cmd, PF_InData*, PF_OutData* out, PF_ParamDef**, PF_EffectWorld*, void*) {
        if (cmd == PF_Cmd_GLOBAL_SETUP) {
            out->my_version = kProbeVersion;
            out->out_flags = kProbeOutFlags | PF_OutFlag_I_DO_DIALOG;
            out->out_flags2 = kProbeOutFlags2;
        }
        return PF_Err_NONE;
    };
    EXPECT_EQ(host().GlobalSetup(), PF_Err_NONE);
    EXPECT_NE(host().ProblemText().find("differ from the resource"), std::string::npos);
}

TEST_F(ProbeTest, MessagesAreBoundedToTheReturnBuffer)
{
    Start();
    Inside([&](PF_InData* in, PF_OutData* out) {
        const std::string long_text(1000, 'x');
        // The ANSI `sprintf` is bounded by the size of `return_msg`, so the 1000 characters are
        // cut to `sizeof - 1`. The host then reports 255 of them, which makes the buffer 256
        // bytes.
        in->utils->ansi.sprintf(out->return_msg, "%s", long_text.c_str());
        EXPECT_EQ(strlen(out->return_msg), sizeof out->return_msg - 1);
        EXPECT_EQ(in->utils->ansi.floor(-1.5), -2.0);
        EXPECT_EQ(in->utils->ansi.ceil(1.25), 2.0);
        return PF_Err_NONE;
    });
    EXPECT_EQ(host().last().message(), std::string(255, 'x'));
}

TEST_F(ProbeTest, ProjectPathComesBackAsUtf16InAMemoryHandle)
{
    Start();
    // The path has ten characters, with `Ä` at index 5. In UTF-16 with its terminator that is 11
    // units, or 22 bytes.
    host().SetProjectPath("/tmp/Ä.aep");
    Inside([&](PF_InData* in, PF_OutData*) {
        const void* s;
        in->pica_basicP->AcquireSuite(kAEGPProjSuite, 8, &s);
        auto* proj = static_cast<const AEGP_ProjSuite5*>(s);
        in->pica_basicP->AcquireSuite(kAEGPMemorySuite, 1, &s);
        auto* mem = static_cast<const AEGP_MemorySuite1*>(s);
        AEGP_ProjectH project = nullptr;
        EXPECT_EQ(proj->AEGP_GetProjectByIndex(0, &project), 0);
        AEGP_MemHandle path = nullptr;
        EXPECT_EQ(proj->AEGP_GetProjectPath(project, &path), 0);
        AEGP_MemSize size = 0;
        mem->AEGP_GetMemHandleSize(path, &size);
        EXPECT_EQ(size, 11u * 2);   // ten UTF-16 units and the terminator
        void* p = nullptr;
        mem->AEGP_LockMemHandle(path, &p);
        EXPECT_EQ(static_cast<const char16_t*>(p)[5], u'\u00c4');
        mem->AEGP_FreeMemHandle(path);   // freeing gives up the lock
        in->pica_basicP->ReleaseSuite(kAEGPProjSuite, 8);
        in->pica_basicP->ReleaseSuite(kAEGPMemorySuite, 1);
        return PF_Err_NONE;
    });
    EXPECT_EQ(host().ProblemText(), "");
}
