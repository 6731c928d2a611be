// The external set of real preset files (gradients and patterns saved by
// other programs) that some tests read. It is not part of the repository:
// a test that needs it finds it through the OMBRIX_FIXTURES_DIR environment
// variable and is skipped, with the reason, when that is not set. Where CI
// is set the set is required, and a test that cannot find it fails, so that
// no CI run passes by skipping silently.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ombrix_fixtures {

struct Lookup {
    std::string dir;        // the set's folder; empty when it cannot be used
    std::string why;        // why it cannot
    bool required = false;  // a missing set is a failure, not a skip
};

inline Lookup Find()
{
    Lookup lookup;
    const char* ci = std::getenv("CI");
    lookup.required = ci && *ci && std::string(ci) != "false" && std::string(ci) != "0";
    const char* env = std::getenv("OMBRIX_FIXTURES_DIR");
    if (!env || !*env) {
        lookup.why = "needs the external fixture set: set OMBRIX_FIXTURES_DIR to its folder "
                     "(scripts/test.sh does when ../shared/fixtures is beside the checkout)";
        return lookup;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::path(env) / "grd", ec) ||
        !std::filesystem::is_directory(std::filesystem::path(env) / "pat", ec)) {
        // Pointing at the wrong folder is a mistake, not a choice to skip.
        lookup.required = true;
        lookup.why = std::string("OMBRIX_FIXTURES_DIR=") + env + " has no grd/ and pat/ folders";
        return lookup;
    }
    lookup.dir = env;
    return lookup;
}

// The set's folder; only meaningful after OMBRIX_REQUIRE_FIXTURES().
inline std::string Dir() { return Find().dir; }
inline std::string Path(const std::string& relative) { return Dir() + "/" + relative; }

}  // namespace ombrix_fixtures

// Ends the current test (or SetUp) unless the fixture set is there: skipped
// with the reason, or failed where the set is required.
#define OMBRIX_REQUIRE_FIXTURES()                                              \
    do {                                                                       \
        const ::ombrix_fixtures::Lookup ombrix_lookup_ = ::ombrix_fixtures::Find(); \
        if (ombrix_lookup_.dir.empty()) {                                      \
            if (ombrix_lookup_.required) FAIL() << ombrix_lookup_.why;         \
            GTEST_SKIP() << ombrix_lookup_.why;                                \
        }                                                                      \
    } while (0)
