// Stand-in SDK (tests only): the platform test. The vendor's platform
// header stops with a bare #error unless the build names the platform; a
// MinGW-w64 build must define _WINDOWS itself, as MSVC defines _MSC_VER.
#pragma once

#if defined(_WINDOWS) || defined(_MSC_VER) || defined(WINDOWS)
#define STANDIN_SP_WINDOWS 1
#elif defined(__APPLE__)
#define STANDIN_SP_MAC 1
#elif defined(__linux__)
#define STANDIN_SP_UNIX 1
#else
#error
#endif
