// The two chamfer masks of the stroke's distance field. Each is split into
// the half that looks up and to the left (applied in the top-down pass) and
// its mirror image (applied in the bottom-up pass). The offsets of each half
// are listed in the order they are tried: the straight step along the row
// ((-1, 0) or (+1, 0)) is kept apart, and the other offsets run row by row
// from the top, each row from the left. When two candidates tie, the one
// tried first wins, which decides the nearest source of equidistant pixels.
#pragma once

namespace Ombrix {

struct ChamferOffset {
    int dx, dy;
    float weight;
};

// Straight steps 1.0, diagonal steps 1.41, knight's moves 2.1969.
struct ChamferMask5 {
    static constexpr int kRadius = 2;
    static constexpr float kStraight = 1.0f;
    static constexpr ChamferOffset kUpper[] = {
        {-1, -2, 2.1969f}, {+1, -2, 2.1969f},
        {-2, -1, 2.1969f}, {-1, -1, 1.41f}, {0, -1, 1.0f}, {+1, -1, 1.41f}, {+2, -1, 2.1969f},
    };
    static constexpr ChamferOffset kLower[] = {
        {-2, +1, 2.1969f}, {-1, +1, 1.41f}, {0, +1, 1.0f}, {+1, +1, 1.41f}, {+2, +1, 2.1969f},
        {-1, +2, 2.1969f}, {+1, +2, 2.1969f},
    };
};

// Straight steps 1.0, diagonal steps 1.407, knight's moves 2.22, (1, 3) moves
// 3.13487.
struct ChamferMask7 {
    static constexpr int kRadius = 3;
    static constexpr float kStraight = 1.0f;
    static constexpr ChamferOffset kUpper[] = {
        {-1, -3, 3.13487f}, {+1, -3, 3.13487f},
        {-1, -2, 2.22f}, {+1, -2, 2.22f},
        {-3, -1, 3.13487f}, {-2, -1, 2.22f}, {-1, -1, 1.407f}, {0, -1, 1.0f},
        {+1, -1, 1.407f}, {+2, -1, 2.22f}, {+3, -1, 3.13487f},
    };
    static constexpr ChamferOffset kLower[] = {
        {-3, +1, 3.13487f}, {-2, +1, 2.22f}, {-1, +1, 1.407f}, {0, +1, 1.0f},
        {+1, +1, 1.407f}, {+2, +1, 2.22f}, {+3, +1, 3.13487f},
        {-1, +2, 2.22f}, {+1, +2, 2.22f},
        {-1, +3, 3.13487f}, {+1, +3, 3.13487f},
    };
};

}  // namespace Ombrix
