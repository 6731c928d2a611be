// The utility callbacks record: world copy and fill, handles, the ANSI
// helpers. sprintf and strcpy are bounded when they write into the
// command's out_data texts, the buffers whose size the host knows.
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

// Room left in the command's out_data text field that buffer points into,
// or 0 when it points elsewhere (its size is then unknown to the host).
size_t RoomInOutData(const char* buffer)
{
    CommandContext* ctx = g_host ? g_host->current : nullptr;
    if (!ctx) return 0;
    for (const auto& field :
         {std::pair<const char*, size_t>{ctx->out.return_msg, sizeof ctx->out.return_msg}}) {
        if (buffer >= field.first && buffer < field.first + field.second)
            return size_t(field.first + field.second - buffer);
    }
    return 0;
}

int Sprintf(char* buffer, const char* format, ...)
{
    if (!buffer || !format) return -1;
    va_list args;
    va_start(args, format);
    const size_t room = RoomInOutData(buffer);
    const int n = room ? std::vsnprintf(buffer, room, format, args) : std::vsprintf(buffer, format, args);
    va_end(args);
    return n;
}

char* Strcpy(char* dest, const char* src)
{
    if (!dest || !src) return dest;
    if (const size_t room = RoomInOutData(dest)) {
        std::snprintf(dest, room, "%s", src);
        return dest;
    }
    return std::strcpy(dest, src);
}

double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Floor(double x) { return std::floor(x); }
double Ceil(double x) { return std::ceil(x); }
double Fabs(double x) { return std::fabs(x); }

}  // namespace

// Each callback in the host's slot; the slots the plug-ins never call stay
// empty.
PF_UtilCallbacks kUtilCallbacks = [] {
    PF_UtilCallbacks u{};
    u.copy = UtilCopy;
    u.fill = UtilFill;
    u.transfer_rect = UtilTransferRect;
    u.transform_world = UtilTransformWorld;
    u.host_new_handle = NewHandle;
    u.host_lock_handle = LockHandle;
    u.host_unlock_handle = UnlockHandle;
    u.host_dispose_handle = DisposeHandle;
    u.host_get_handle_size = HandleSize;
    u.ansi.sin = Sin;
    u.ansi.cos = Cos;
    u.ansi.floor = Floor;
    u.ansi.ceil = Ceil;
    u.ansi.fabs = Fabs;
    u.ansi.sprintf = Sprintf;
    u.ansi.strcpy = Strcpy;
    return u;
}();

}  // namespace hostemu::detail
