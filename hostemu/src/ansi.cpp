// The utility callbacks record: world copy and fill, handles, the ANSI
// helpers. sprintf is bounded when it writes into the command's message
// buffer, which is the one buffer whose size the host knows.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "state.h"

namespace hostemu::detail {

PF_Err UtilCopy(PF_ProgPtr, PF_EffectWorld*, PF_EffectWorld*, PF_Rect*, PF_Rect*);
PF_Err UtilFill(PF_ProgPtr, const PF_Pixel8*, const PF_Rect*, PF_EffectWorld*);
PF_Err UtilTransferRect(PF_ProgPtr, PF_Quality, PF_ModeFlags, PF_Field, const PF_Rect*,
                        const PF_EffectWorld*, const PF_CompositeMode*, const PF_MaskWorld*, A_long,
                        A_long, PF_EffectWorld*);
PF_Err UtilTransformWorld(PF_ProgPtr, PF_Quality, PF_ModeFlags, PF_Field, const PF_EffectWorld*,
                          const PF_CompositeMode*, const PF_MaskWorld*, const PF_FloatMatrix*,
                          A_long, PF_Boolean, const PF_Rect*, PF_EffectWorld*);

namespace {

int Sprintf(char* buffer, const char* format, ...)
{
    if (!buffer || !format) return -1;
    va_list args;
    va_start(args, format);
    int n;
    CommandContext* ctx = g_host ? g_host->current : nullptr;
    char* msg = ctx ? ctx->out.return_msg : nullptr;
    if (msg && buffer >= msg && buffer < msg + sizeof ctx->out.return_msg) {
        n = std::vsnprintf(buffer, size_t(msg + sizeof ctx->out.return_msg - buffer), format, args);
    } else {
        n = std::vsprintf(buffer, format, args);
    }
    va_end(args);
    return n;
}

char* Strcpy(char* dest, const char* src) { return std::strcpy(dest, src); }
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Floor(double x) { return std::floor(x); }
double Ceil(double x) { return std::ceil(x); }
double Fabs(double x) { return std::fabs(x); }

}  // namespace

PF_UtilCallbacks kUtilCallbacks = {
    UtilCopy, UtilFill, UtilTransferRect, UtilTransformWorld,
    NewHandle, LockHandle, UnlockHandle, DisposeHandle, HandleSize,
    {Sin, Cos, Floor, Ceil, Fabs, Sprintf, Strcpy},
};

}  // namespace hostemu::detail
