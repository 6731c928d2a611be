// #include "ae_effect.h" in a comment is no include
#include "host_sdk.h"
#include "hostapi/drawbot.h"
