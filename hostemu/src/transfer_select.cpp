// Which row composites a transfer mode: the modes this host blends, the
// chosen form's rows (transfer_modes.cpp) and the opacity of the record.
#include "transfer_modes.h"

#include <algorithm>

#include "framework/pixels/isa.h"

#include "transfer_lanes.h"

namespace hostemu::detail {

namespace {

bool NotBlendedHere(PF_TransferMode mode)
{
    switch (mode) {
    case PF_Xfer_DISSOLVE:
    case PF_Xfer_MULTIPLY_ALPHA:
    case PF_Xfer_MULTIPLY_ALPHA_LUMA:
    case PF_Xfer_MULTIPLY_NOT_ALPHA:
    case PF_Xfer_MULTIPLY_NOT_ALPHA_LUMA:
    case PF_Xfer_ALPHA_ADD:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool WideRowsRun()
{
#if OMBRIX_WIDE_ROWS
    return ::Ombrix::ChosenIsa() == ::Ombrix::Isa::kAvx512;
#else
    return false;
#endif
}

PF_Err SelectComposite(Depth depth, const PF_CompositeMode& mode, CompositeOp* op, RowWidth width)
{
    if (NotBlendedHere(mode.xfer)) return PF_Err_INVALID_CALLBACK;
    const CompositeRowFn row = ChosenRow(depth, mode.xfer, width == RowWidth::kWidest);
    if (!row) return PF_Err_BAD_CALLBACK_PARAM;
    op->row = row;
    op->rgb_only = mode.rgb_only != 0;
    op->opacity = depth == Depth::k8 ? float(mode.opacity) / 255.0f
                                     : std::min(float(mode.opacitySu) / 32768.0f, 1.0f);
    return PF_Err_NONE;
}

}  // namespace hostemu::detail
