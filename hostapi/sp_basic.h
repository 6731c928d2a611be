// The host's basic suite: acquiring and releasing suites by name and version.
#pragma once

#include <cstdint>

typedef int32_t SPErr;
enum : SPErr { kSPNoError = 0, kSPSuiteNotFoundError = 0x53214664 };

struct SPBasicSuite {
    SPErr (*AcquireSuite)(const char* name, int32_t version, const void** suite);
    SPErr (*ReleaseSuite)(const char* name, int32_t version);
    void* reserved_slot2 = {};
    void* reserved_slot3 = {};
    void* reserved_slot4 = {};
    void* reserved_slot5 = {};
    void* reserved_slot6 = {};
};
