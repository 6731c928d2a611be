// How reduced a render sees its layers: 1/x of the width and 1/y of the
// height. A host's preset resolutions (half, third, quarter) reduce both
// axes alike; a custom resolution sets the two apart, and the host passes
// the plug-in one factor per axis.
#pragma once

#include <algorithm>
#include <compare>

namespace hostemu {

struct Downsample {
    int x = 1;   // across
    int y = 1;   // down

    constexpr Downsample() = default;
    // One number reduces both axes alike, so `.downsample = 2` keeps its
    // meaning. Implicit on purpose.
    constexpr Downsample(int both) : x(both), y(both) {}
    constexpr Downsample(int across, int down) : x(across), y(down) {}

    // Each factor held to at least 1 (no factor, or a nonsensical one,
    // leaves that axis at full resolution).
    constexpr Downsample AtLeastOne() const { return {std::max(x, 1), std::max(y, 1)}; }

    friend constexpr auto operator<=>(const Downsample&, const Downsample&) = default;
};

// The pixels of an extent of `size` seen at 1/factor: the quotient
// truncated, as the plug-ins compute it (size x 1 / N in integers), and at
// least one for an extent that has pixels, as the host keeps a thin layer
// visible.
constexpr int DownsampledExtent(int size, int factor)
{
    if (size <= 0) return 0;
    return factor > 1 ? std::max(size / factor, 1) : size;
}

}  // namespace hostemu
