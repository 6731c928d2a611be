// A stroke or shadow reaching past the layer's box is cut off there: the
// host gives a render the layer's box and nothing more. When the output
// keeps none of what the plug-in draws (a picture opaque to its edges),
// the command says so, how far it reaches and what to do; with -v, also
// when only part is cut.
#include "render_warnings_run.h"

namespace {

using namespace render_warnings;

}  // namespace
