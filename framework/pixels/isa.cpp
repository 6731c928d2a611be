#include "framework/pixels/isa.h"

#include <cstdlib>
#include <cstring>

namespace Ombrix {

Isa MachineIsa()
{
#if OMBRIX_VECTOR_FORMS
    // libgcc's feature checks include the operating system's: AVX and
    // AVX-512 count only where XGETBV shows the system saves their state.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("x86-64-v4"))
        return Isa::kAvx512;
    if (__builtin_cpu_supports("avx2")) return Isa::kAvx2;
#endif
    return Isa::kBaseline;
}

Isa IsaForSetting(const char* setting, Isa machine)
{
    if (setting == nullptr || *setting == '\0') return machine;
    Isa asked = Isa::kBaseline;   // an unknown name: the form that runs everywhere
    if (std::strcmp(setting, "avx2") == 0) asked = Isa::kAvx2;
    else if (std::strcmp(setting, "avx512") == 0) asked = Isa::kAvx512;
    return int(asked) < int(machine) ? asked : machine;
}

Isa ChosenIsa()
{
    static const Isa chosen = IsaForSetting(std::getenv("OMBRIX_ISA"), MachineIsa());
    return chosen;
}

const char* IsaName(Isa isa)
{
    switch (isa) {
    case Isa::kAvx2: return "avx2";
    case Isa::kAvx512: return "avx512";
    default: return "baseline";
    }
}

}  // namespace Ombrix
