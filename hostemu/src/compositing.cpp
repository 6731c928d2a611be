// The transfer and transform callbacks: argument checks, clipping to both
// worlds, and a private copy of the source when it shares its pixels with
// the destination. The pixel work is in transfer_modes.cpp and transform.cpp.
#include <algorithm>
#include <cstring>
#include <vector>

#include "state.h"
#include "transfer_modes.h"
#include "transform.h"

namespace hostemu::detail {

namespace {

// A world is usable when it has pixels, a non-negative size, a depth the host can name and rows
// wide enough for its width; the depth comes from the host's own allocation record when FindWorld
// knows the world, otherwise from the format kept in reserved_host_60, and an unknown format makes
// the world unusable.
bool UsableWorld(const PF_EffectWorld* w, Depth* depth)
{
    if (!w || !w->data || w->width < 0 || w->height < 0) return false;
    if (WorldAlloc* a = FindWorld(w))
        *depth = a->depth;
    else if (!DepthOfFormat(w->reserved_host_60, depth))
        return false;
    // A world of height zero passes whatever its rowbytes; otherwise rowbytes must cover width
    // times pixel size, computed in 64 bits so a large width cannot overflow the check.
    return w->height == 0 || int64_t(w->rowbytes) >= int64_t(w->width) * int64_t(PixelSize(*depth));
}

// The pixels of src, copied when dst shares them, so that no source pixel is
// read after the composite has written it.
struct SourceView {
    PF_EffectWorld world{};
    std::vector<uint8_t> copy;

    // The view starts as a plain copy of the src record, so when the pointers differ it reads src
    // directly and nothing is allocated.
    SourceView(const PF_EffectWorld& src, const PF_EffectWorld& dst, Depth depth) : world(src)
    {
        if (src.data != dst.data) return;
        // The copy is packed: its rowbytes becomes width times pixel size, dropping any row
        // padding of src, and world.data points into copy, so the view must outlive every read
        // through it.
        const size_t row = size_t(src.width) * PixelSize(depth);
        copy.resize(row * size_t(src.height));
        for (A_long y = 0; y < src.height; ++y)
            std::memcpy(copy.data() + size_t(y) * row,
                        reinterpret_cast<const uint8_t*>(src.data) + int64_t(y) * src.rowbytes, row);
        world.data = reinterpret_cast<PF_PixelPtr>(copy.data());
        world.rowbytes = A_long(row);
    }
};

// Flags and mask every composite must meet.
PF_Err CheckCommonArguments(PF_ModeFlags m_flags, const PF_CompositeMode* comp_mode,
                            const PF_MaskWorld* mask)
{
    // A missing composite mode is a bad argument; the flags and mask check after it reports an
    // unsupported call instead.
    if (!comp_mode) return PF_Err_BAD_CALLBACK_PARAM;
    // Premultiplied worlds and masks are not offered.
    if (m_flags != PF_MF_Alpha_STRAIGHT || mask) return PF_Err_INVALID_CALLBACK;
    return PF_Err_NONE;
}

}  // namespace

// Checks run in a fixed order and each returns before any pixel is touched: injected fault, flags
// and mask, both worlds usable with equal depths, then the composite for that depth and mode.
PF_Err UtilTransferRect(PF_ProgPtr, PF_Quality, PF_ModeFlags m_flags, PF_Field,
                        const PF_Rect* src_rect, const PF_EffectWorld* src_world,
                        const PF_CompositeMode* comp_mode, const PF_MaskWorld* mask_world,
                        A_long dest_x, A_long dest_y, PF_EffectWorld* dst_world)
{
    if (PF_Err err = g_host->faults.Hit(Fn::transfer_rect)) return err;
    if (PF_Err err = CheckCommonArguments(m_flags, comp_mode, mask_world)) return err;
    Depth sd, dd;
    if (!UsableWorld(src_world, &sd) || !UsableWorld(dst_world, &dd) || sd != dd)
        return PF_Err_BAD_CALLBACK_PARAM;
    CompositeOp op;
    if (PF_Err err = SelectComposite(dd, *comp_mode, &op)) return err;

    // The source rectangle lands with its top left at (dest_x, dest_y); both
    // ends are clipped to their worlds.
    const PF_Rect r = src_rect ? *src_rect : PF_Rect{0, 0, src_world->width, src_world->height};
    // A null src_rect means the whole source world.
    int64_t sx = r.left, sy = r.top, dx = dest_x, dy = dest_y;
    int64_t w = int64_t(r.right) - r.left, h = int64_t(r.bottom) - r.top;
    auto clip_start = [](int64_t& a, int64_t& b, int64_t& n) {
        // The shift is the larger of the two negative starts, so both starts reach zero and the
        // extent shrinks by as much: left -3 with dest_x 5 gives shift 3, sx 0, dx 8 and a width 3
        // smaller.
        const int64_t shift = std::max<int64_t>({0, -a, -b});
        a += shift;
        b += shift;
        n -= shift;
    };
    clip_start(sx, dx, w);
    clip_start(sy, dy, h);
    // Ends are then cut to each world from its start: a source 100 wide with sx 90 and w 20 leaves
    // w 10.
    w = std::min({w, int64_t(src_world->width) - sx, int64_t(dst_world->width) - dx});
    h = std::min({h, int64_t(src_world->height) - sy, int64_t(dst_world->height) - dy});
    // A rectangle that is empty, inverted or wholly outside either world succeeds with nothing
    // drawn.
    if (w <= 0 || h <= 0) return PF_Err_NONE;

    // The view is made only after clipping, so a shared buffer is copied only when something will
    // be drawn.
    const SourceView source(*src_world, *dst_world, sd);
    const size_t ps = PixelSize(sd);
    for (int64_t y = 0; y < h; ++y) {
        // Rows are addressed through the view's rowbytes, which differ from src_world's when the
        // source was copied.
        const auto* srow = reinterpret_cast<const uint8_t*>(source.world.data) + (sy + y) * source.world.rowbytes;
        auto* drow = reinterpret_cast<uint8_t*>(dst_world->data) + (dy + y) * dst_world->rowbytes;
        // The op is handed to its own row function so that the function can read the settings
        // SelectComposite put in it.
        op.row(srow + sx * int64_t(ps), drow + dx * int64_t(ps), w, op);
    }
    return PF_Err_NONE;
}

// Only one matrix and the LO or HI quality are accepted; the axis maps and the composite are both
// read before the destination rectangle is clipped.
PF_Err UtilTransformWorld(PF_ProgPtr, PF_Quality quality, PF_ModeFlags m_flags, PF_Field,
                          const PF_EffectWorld* src_world, const PF_CompositeMode* comp_mode,
                          const PF_MaskWorld* mask_world, const PF_FloatMatrix* matrices,
                          A_long num_matrices, PF_Boolean src2dst_matrix, const PF_Rect* dest_rect,
                          PF_EffectWorld* dst_world)
{
    if (PF_Err err = g_host->faults.Hit(Fn::transform_world)) return err;
    if (PF_Err err = CheckCommonArguments(m_flags, comp_mode, mask_world)) return err;
    if (!matrices || num_matrices < 1) return PF_Err_BAD_CALLBACK_PARAM;
    if (num_matrices > 1) return PF_Err_INVALID_CALLBACK;   // motion blur is not offered
    if (quality != PF_Quality_LO && quality != PF_Quality_HI) return PF_Err_BAD_CALLBACK_PARAM;
    Depth sd, dd;
    if (!UsableWorld(src_world, &sd) || !UsableWorld(dst_world, &dd) || sd != dd)
        return PF_Err_BAD_CALLBACK_PARAM;
    AxisMap x, y;
    if (PF_Err err = ReadAxisMaps(matrices[0], src2dst_matrix != 0, &x, &y)) return err;
    CompositeOp op;
    if (PF_Err err = SelectComposite(dd, *comp_mode, &op)) return err;

    // A null dest_rect means the whole destination; any other rectangle is cut to the destination
    // world, and an empty result succeeds with nothing drawn.
    PF_Rect r = dest_rect ? *dest_rect : PF_Rect{0, 0, dst_world->width, dst_world->height};
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, dst_world->width);
    r.bottom = std::min(r.bottom, dst_world->height);
    if (r.left >= r.right || r.top >= r.bottom) return PF_Err_NONE;

    const SourceView source(*src_world, *dst_world, sd);
    // HI quality is passed as true and LO as false; the resampling reads the packed copy when
    // source and destination share pixels.
    ResampleWorld(dd, quality == PF_Quality_HI, source.world, x, y, r, *dst_world, op);
    return PF_Err_NONE;
}

}  // namespace hostemu::detail
