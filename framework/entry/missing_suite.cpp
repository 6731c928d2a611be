#include "host_sdk.h"

// Every suite the host does not supply ends here; the code travels up to the
// entry point, which returns it as the command's result.
void AEGP_SuiteHandler::MissingSuiteError() const
{
    throw static_cast<long>(PF_Err_BAD_CALLBACK_PARAM);
}
