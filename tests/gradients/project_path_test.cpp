// The project path read through stand-in host suites.
#include "framework/files/project_path.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

// The plug-in reports a missing suite by throwing the host's error code.
void AEGP_SuiteHandler::MissingSuiteError() const
{
    throw A_long(PF_Err_BAD_CALLBACK_PARAM);
}

namespace Ombrix {
namespace {

// What the stand-in host answers.
struct FakeHost {
    PF_Err project_err = PF_Err_NONE;
    PF_Err path_err = PF_Err_NONE;
    PF_Err free_err = PF_Err_NONE;
    bool give_handle = true;
    std::vector<char16_t> memory;   // the handle's bytes, possibly more than it reports
    AEGP_MemSize reported_size = 0;
    int frees = 0;
};
// A global, because the suite entries are captureless lambdas converted to function pointers and
// cannot reach test state any other way; SetUp resets it.
FakeHost host;

// A fixed handle value that is never dereferenced; the memory suite ignores it except when
// freeing, where it checks it.
const AEGP_MemHandle kHandle = reinterpret_cast<AEGP_MemHandle>(0x10);

const AEGP_ProjSuite5 kProjSuite = [] {
    AEGP_ProjSuite5 s{};
    s.AEGP_GetProjectByIndex = [](A_long index, AEGP_ProjectH* project) -> PF_Err {
        *project = reinterpret_cast<AEGP_ProjectH>(0x20);
        // Only index 0 is a project; any other index answers PF_Err_INVALID_INDEX. The project
        // handle is written either way.
        return index == 0 ? host.project_err : PF_Err_INVALID_INDEX;
    };
    s.AEGP_GetProjectPath = [](AEGP_ProjectH, AEGP_MemHandle* handle) -> PF_Err {
        *handle = host.give_handle ? kHandle : nullptr;
        return host.path_err;
    };
    return s;
}();

const AEGP_MemorySuite1 kMemorySuite = [] {
    AEGP_MemorySuite1 s{};
    s.AEGP_FreeMemHandle = [](AEGP_MemHandle handle) -> PF_Err {
        // Fails the test if anything other than the handle the path call returned is freed.
        EXPECT_EQ(handle, kHandle);
        ++host.frees;
        return host.free_err;
    };
    s.AEGP_LockMemHandle = [](AEGP_MemHandle, void** data) -> PF_Err {
        *data = host.memory.data();
        return PF_Err_NONE;
    };
    s.AEGP_GetMemHandleSize = [](AEGP_MemHandle, AEGP_MemSize* size) -> PF_Err {
        *size = host.reported_size;
        return PF_Err_NONE;
    };
    return s;
}();

const SPBasicSuite kBasicSuite = {
    [](const char* name, int32_t version, const void** suite) -> SPErr {
        // Only the project suite at version 8 and the memory suite at version 1 are served; any
        // other request gets kSPSuiteNotFoundError.
        if (std::strcmp(name, kAEGPProjSuite) == 0 && version == 8) *suite = &kProjSuite;
        else if (std::strcmp(name, kAEGPMemorySuite) == 0 && version == 1) *suite = &kMemorySuite;
        else return kSPSuiteNotFoundError;
        return kSPNoError;
    },
    [](const char*, int32_t) -> SPErr { return kSPNoError; },
};

class GetProjectPathTest : public ::testing::Test {
protected:
    void SetUp() override { host = FakeHost{}; }

    void SetPath(const std::u16string& text, bool with_nul = true)
    {
        host.memory.assign(text.begin(), text.end());
        if (with_nul) host.memory.push_back(0);
        // The size is in bytes: "p.aep" with its terminator is 6 units, which is 12 bytes.
        host.reported_size = host.memory.size() * sizeof(char16_t);
    }

    PF_Err Get(std::string& out)
    {
        AEGP_SuiteHandler suites(&kBasicSuite);
        return GetProjectPath(suites, out);
    }
};

TEST_F(GetProjectPathTest, ConvertsTheHostsTextToUtf8)
{
    SetPath(u"E:\\jobs\\proj\u00E9 \U0001F600.aep");
    std::string out = "old";
    EXPECT_EQ(Get(out), PF_Err_NONE);
    // é becomes two UTF-8 bytes, and the emoji, a surrogate pair in UTF-16, becomes four.
    EXPECT_EQ(out, "E:\\jobs\\proj\xC3\xA9 \xF0\x9F\x98\x80.aep");
    EXPECT_EQ(host.frees, 1);
}

TEST_F(GetProjectPathTest, ReadsNoFurtherThanTheHandle)
{
    SetPath(u"C:\\a.aep\u0041\u0042", false);
    // Seventeen bytes hold 8 whole units, exactly "C:\a.aep", so the trailing "AB" is not read
    // even without a terminator.
    host.reported_size = 8 * sizeof(char16_t) + 1;   // an odd byte does not make a unit
    std::string out;
    EXPECT_EQ(Get(out), PF_Err_NONE);
    EXPECT_EQ(out, "C:\\a.aep");

    // A zero size yields an empty path, replacing the old contents.
    host.reported_size = 0;
    out = "old";
    EXPECT_EQ(Get(out), PF_Err_NONE);
    EXPECT_EQ(out, "");
}

TEST_F(GetProjectPathTest, HostErrors)
{
    std::string out = "old";
    host.project_err = 7;
    // A failed project lookup returns its code before any path is fetched, so nothing is freed.
    EXPECT_EQ(Get(out), 7);
    EXPECT_EQ(out, "old");
    EXPECT_EQ(host.frees, 0);

    // No handle: the kept code, out unchanged.
    host = FakeHost{};
    host.give_handle = false;
    host.path_err = 9;
    EXPECT_EQ(Get(out), 9);
    EXPECT_EQ(out, "old");

    // A handle with an error: read, freed, and the error kept over the free's.
    host = FakeHost{};
    SetPath(u"p.aep");
    host.path_err = 11;
    host.free_err = 12;
    // The path text is still converted and the handle freed once, and the path error 11 wins over
    // the free error 12.
    EXPECT_EQ(Get(out), 11);
    EXPECT_EQ(out, "p.aep");
    EXPECT_EQ(host.frees, 1);

    // The free's error replaces success.
    host.path_err = PF_Err_NONE;
    EXPECT_EQ(Get(out), 12);
}

}  // namespace
}  // namespace Ombrix
