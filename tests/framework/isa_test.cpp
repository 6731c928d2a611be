// The choice among the hot loops' instruction-set forms.
#include "framework/pixels/isa.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Ombrix {
namespace {

struct SettingCase {
    const char* setting;   // OMBRIX_ISA, null: unset
    Isa machine;
    Isa chosen;
};

// A setting lowers the choice, never raises it; one that names no form
// takes the baseline.
const SettingCase kSettingCases[] = {
    {nullptr, Isa::kAvx512, Isa::kAvx512},
    {nullptr, Isa::kAvx2, Isa::kAvx2},
    {nullptr, Isa::kBaseline, Isa::kBaseline},
    {"", Isa::kAvx512, Isa::kAvx512},
    {"baseline", Isa::kAvx512, Isa::kBaseline},
    {"avx2", Isa::kAvx512, Isa::kAvx2},
    {"avx512", Isa::kAvx512, Isa::kAvx512},
    {"avx512", Isa::kAvx2, Isa::kAvx2},
    {"avx512", Isa::kBaseline, Isa::kBaseline},
    {"avx2", Isa::kBaseline, Isa::kBaseline},
    {"baseline", Isa::kAvx2, Isa::kBaseline},
    {"AVX2", Isa::kAvx512, Isa::kBaseline},
    {"avx2 ", Isa::kAvx512, Isa::kBaseline},
    {"sse2", Isa::kAvx2, Isa::kBaseline},
    {"avx1024", Isa::kAvx512, Isa::kBaseline},
};

// Each table row gives the value of OMBRIX_ISA, the form the machine supports, and the form
// IsaForSetting must pick from the two.
TEST(IsaChoice, SettingLowersTheMachinesForm)
{
    for (const SettingCase& c : kSettingCases) {
        // The two traces tag a failure with the setting and the machine's form, since every case
        // runs inside this one test.
        SCOPED_TRACE(c.setting ? c.setting : "(unset)");
        SCOPED_TRACE(IsaName(c.machine));
        // For example, "avx2" on an AVX-512 machine gives kAvx2, but "AVX2" and "avx2 " fall to
        // kBaseline, so matching is exact, case and spaces included.
        EXPECT_EQ(IsaForSetting(c.setting, c.machine), c.chosen);
    }
}

TEST(IsaChoice, ChosenFormIsTheProcessesSettingAndRunsHere)
{
    const Isa machine = MachineIsa();
    // Comparing through int takes the enum as rising from baseline to AVX-512, so the chosen form
    // never exceeds what this machine runs.
    EXPECT_LE(int(ChosenIsa()), int(machine));
    // The process's own choice must equal the rule applied to its own environment, so running the
    // tests with OMBRIX_ISA set exercises a lowered choice.
    EXPECT_EQ(ChosenIsa(), IsaForSetting(std::getenv("OMBRIX_ISA"), machine));
#if !OMBRIX_VECTOR_FORMS
    // A build without the vector forms must detect only the baseline.
    EXPECT_EQ(machine, Isa::kBaseline);
#endif
}

TEST(IsaChoice, NamesAreTheSettingsValues)
{
    // Each form's name, given as a setting on the highest machine, must choose that form back, so
    // the names and the setting values agree.
    for (Isa isa : {Isa::kBaseline, Isa::kAvx2, Isa::kAvx512})
        EXPECT_EQ(IsaForSetting(IsaName(isa), Isa::kAvx512), isa);
}

}  // namespace
}  // namespace Ombrix
