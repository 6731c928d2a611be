// The drop shadow's static table, from its parameter list.
#include "dropshadow_params.h"

namespace Ombrix::DropShadow {

constinit const ParamList::RecordTable<kDropShadowParamCount> kDropShadowRecordTable =
    ParamList::RecordsOf<kDropShadowParamCount>(kDropShadowParams);

}  // namespace Ombrix::DropShadow
