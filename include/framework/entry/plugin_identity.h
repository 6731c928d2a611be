// What names a plug-in to the host and what it declares at load time: its
// name and its two global flag words. The property list resource and the
// global setup answer are both made from one of these, so they cannot
// disagree.
#pragma once

#include <cstdint>

namespace Ombrix {

struct PluginIdentity {
    const char* name;     // effect name and match name
    uint32_t out_flags;   // first global flag word
    uint32_t out_flags2;  // second global flag word
};

// Version 1.0.0, stage release, build 1, for every plug-in of the family.
struct PluginVersion {
    uint32_t major, minor, revision, stage, build;
};
inline constexpr PluginVersion kPluginVersion{1, 0, 0, 3, 1};

constexpr uint32_t PackVersion(const PluginVersion& v)
{
    return ((v.major & 7u) << 19) | ((v.minor & 15u) << 15) | ((v.revision & 15u) << 11) |
           ((v.stage & 3u) << 9) | (v.build & 511u);
}
static_assert(PackVersion(kPluginVersion) == 0x00080601);

// The category all four effects are listed under.
inline constexpr const char* kPluginCategory = "Ombrix";

}  // namespace Ombrix
