// Stand-in SDK (tests only): the basic suite.
#pragma once

#include <stdint.h>

#include "SPConfig.h"

typedef int32_t SPErr;
#define kSPNoError 0
#define kSPSuiteNotFoundError ((SPErr)0x53214664)

typedef struct SPBasicSuite {
    // AcquireSuite fills *suite for a name and version. The suite handler pairs each success with
    // a ReleaseSuite of the same pair.
    SPErr (*AcquireSuite)(const char* name, int32_t version, const void** suite);
    SPErr (*ReleaseSuite)(const char* name, int32_t version);
    void* standin_slots2[5];
} SPBasicSuite;
