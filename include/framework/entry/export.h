// Marks the plug-in's two exports; everything else stays hidden.
#pragma once

#if defined(_WIN32)
#define OMBRIX_EXPORT __declspec(dllexport)
#elif defined(__GNUC__)
#define OMBRIX_EXPORT __attribute__((visibility("default")))
#else
#define OMBRIX_EXPORT
#endif
