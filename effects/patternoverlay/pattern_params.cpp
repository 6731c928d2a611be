// The pattern overlay's static table, from its parameter list.
#include "pattern_params.h"

namespace Ombrix::PatternOverlay {

constinit const ParamList::RecordTable<kPatternParamCount> kPatternRecordTable =
    ParamList::RecordsOf<kPatternParamCount>(kPatternParams);

}  // namespace Ombrix::PatternOverlay
