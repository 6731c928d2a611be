// The gradient overlay's static table, from its parameter list.
#include "gradientoverlay_params.h"

namespace Ombrix::GradientOverlay {

constinit const ParamList::RecordTable<kGradientOverlayParamCount> kGradientOverlayRecordTable =
    ParamList::RecordsOf<kGradientOverlayParamCount>(kGradientOverlayParams);

}  // namespace Ombrix::GradientOverlay
