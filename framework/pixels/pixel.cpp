/*
 * Copies a PixelRect's four edges into the host's rectangle and returns it.
 */
#include "framework/pixels/pixel.h"

namespace Ombrix {

PF_LRect& ToHostRect(const PixelRect& rect, PF_LRect& out)
{
    out.left = rect.left;
    out.top = rect.top;
    out.right = rect.right;
    out.bottom = rect.bottom;
    return out;
}

}  // namespace Ombrix
