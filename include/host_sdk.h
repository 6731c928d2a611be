// The host's declarations as plug-in code sees them: the project's own
// (hostapi/) or, when the build names the host vendor's SDK, the SDK's own
// entry headers (a header the build writes includes them). Plug-in code
// includes this and nothing else of the host, and uses only names both
// declare; a test checks the first rule.
#pragma once

#if defined(OMBRIX_HOST_SDK_INCLUDES)
#include OMBRIX_HOST_SDK_INCLUDES
#else
#include "ae_basic.h"
#include "ae_effect.h"
#include "ae_smart.h"
#include "ae_arbitrary.h"
#include "ae_custom_ui.h"
#include "pf_suites.h"
#include "aegp_suites.h"
#include "drawbot.h"
#include "sp_basic.h"
#include "suite_handler.h"
#endif
