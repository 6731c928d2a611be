// The host's transfer modes one pixel at a time, the oracle the row
// operations of transfer_modes.cpp must match byte for byte.
#pragma once

#include "transfer_modes.h"

namespace hostemu::reference {

// As detail::SelectComposite, with rows that composite pixel by pixel.
PF_Err SelectReferenceComposite(Depth depth, const PF_CompositeMode& mode, detail::CompositeOp* op);

}  // namespace hostemu::reference
