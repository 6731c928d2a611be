// Row loops of the Neighbor gate of Mode Translucent: a layer pixel is open
// to the effect where a neighbour's alpha lies below a limit, and the lowest
// such alpha sets the weight. Each loop runs without a branch per pixel;
// "none below the limit" is the limit itself, which no open alpha reaches.
#pragma once

#include <cstdint>

#include "host_sdk.h"

namespace Ombrix {

// open[i] = the alpha of row[i] where it is below limit, else limit, for i
// in [0, count). A NaN float alpha is not below any limit.
void OpenAlphaRow(const PF_Pixel8* row, int32_t count, uint8_t limit, uint8_t* open);
void OpenAlphaRow(const PF_Pixel16* row, int32_t count, uint16_t limit, uint16_t* open);
void OpenAlphaRow(const PF_PixelFloat* row, int32_t count, float limit, float* open);

// lowest[i] for i in [0, count): the least of the 3 x 3 block of open rows
// above, centre and below at columns i, i + 1 and i + 2 (each row holds
// count + 2 values), the centre's middle value only with_centre. Taken as
// the minimum of the three rows' minima, each row's from its left to its
// right: of equal values (a float -0 and +0) the first in that order stays,
// as in a scan of the block row by row.
void LowestOfRows(const uint8_t* above, const uint8_t* centre, const uint8_t* below,
                  int32_t count, bool with_centre, uint8_t* lowest);
void LowestOfRows(const uint16_t* above, const uint16_t* centre, const uint16_t* below,
                  int32_t count, bool with_centre, uint16_t* lowest);
void LowestOfRows(const float* above, const float* centre, const float* below, int32_t count,
                  bool with_centre, float* lowest);

}  // namespace Ombrix
