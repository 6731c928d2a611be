// The stroke's static table, from its parameter list.
#include "stroke_params.h"

namespace Ombrix::Stroke {

constinit const ParamList::RecordTable<kStrokeParamCount> kStrokeRecordTable =
    ParamList::RecordsOf<kStrokeParamCount>(kStrokeParams);

}  // namespace Ombrix::Stroke
