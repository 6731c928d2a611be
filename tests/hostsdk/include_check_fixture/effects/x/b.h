#pragma once
#include "../../hostapi/pf_suites.h"
#  include "Suite_Handler.h"
