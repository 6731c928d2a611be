// What a render's output keeps of what the plug-in was asked to draw,
// said on standard error after the render: an output that is the input
// unchanged, and a stroke or shadow cut off at the layer's edges.
#pragma once

#include <ostream>

#include "command_line.h"
#include "hostemu/host.h"

namespace ombrix_render {

// Whether OUT, rendered at DOWNSAMPLE, holds exactly the pixels of LAYER
// the render saw (every x-th pixel of every y-th row, for the factors
// across and down).
bool OutputIsLayerUnchanged(const hostemu::Image& layer, hostemu::Downsample downsample,
                            const hostemu::Image& out);

// Whether no pixel of OUT has any alpha.
bool OutputIsTransparent(const hostemu::Image& out);

// After a render of the whole layer into OUT (not a --region): when the
// output is the input unchanged, the popups whose number names none of
// their items; when it is that or fully transparent, what the plug-in
// draws past the layer's edges; with -v, also what is cut off of any other
// output.
void WarnAboutWhatTheOutputLost(const CommandLine& command, hostemu::Host& host, const hostemu::Effect& effect,
                                const hostemu::Image& out, std::ostream& err);

}  // namespace ombrix_render
