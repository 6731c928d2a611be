// The custom interface's drawing: a surface that records the texts drawn on
// it, the drawing suites that reach it, and the custom-interface suite that
// hands out the drawing reference of an event's window.
#pragma once

#include "drawbot.h"
#include "pf_suites.h"

namespace hostemu::detail {

extern const PF_EffectCustomUISuite1 kEffectCustomUISuite1;
extern const DRAWBOT_DrawbotSuite1 kDrawbotDrawSuite1;
extern const DRAWBOT_SupplierSuite1 kDrawbotSupplierSuite1;
extern const DRAWBOT_SurfaceSuite1 kDrawbotSurfaceSuite1;
extern const DRAWBOT_PathSuite1 kDrawbotPathSuite1;

}  // namespace hostemu::detail
