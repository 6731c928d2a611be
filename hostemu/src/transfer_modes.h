// Straight-alpha compositing of source pixels onto destination pixels by the
// host's transfer modes: the per-row operation behind transfer_rect and the
// final step of transform_world.
#pragma once

#include <cstdint>

#include "ae_effect.h"
#include "hostemu/image.h"

namespace hostemu::detail {

struct CompositeOp;
using CompositeRowFn = void (*)(const void* src, void* dst, int64_t count, const CompositeOp& op);

struct CompositeOp {
    CompositeRowFn row = nullptr;   // composites count pixels of src onto dst
    float opacity = 1.0f;           // 0..1, scales the source alpha
    bool rgb_only = false;          // colour channels only: the destination keeps its alpha
};

// The row operation of the record's transfer mode for worlds of the given
// depth. The 8-bit opacity serves 8-bit worlds, the 16-bit one (full scale
// 32768) deep and float worlds. Returns 0; PF_Err_INVALID_CALLBACK for a
// mode this host does not blend (dissolve, the track-matte modes, alpha
// add); PF_Err_BAD_CALLBACK_PARAM for a number that names no mode.
//
// Where the processor has 512-bit vectors (WideRowsRun), 8-bit rows go
// sixteen pixels at a time; RowWidth::kEight keeps them to the eight-pixel
// rows every x86-64 processor runs, so that tests can check both, which give
// the same bytes.
enum class RowWidth { kWidest, kEight };
bool WideRowsRun();
PF_Err SelectComposite(Depth depth, const PF_CompositeMode& mode, CompositeOp* op,
                       RowWidth width = RowWidth::kWidest);

// The row of a mode at a depth in the form the processor runs best (8-bit
// rows sixteen pixels at a time where `wide` and that form has them), or
// null for a number that names no mode.
CompositeRowFn ChosenRow(Depth depth, PF_TransferMode mode, bool wide);

}  // namespace hostemu::detail
