// Arbitrary-data parameter values. The host keeps them (each parameter's
// default, each instance's value) but never looks inside: every value is
// made, copied, disposed, flattened and unflattened by the plug-in through
// its command 22, also while another command of the plug-in is running.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ae_arbitrary.h"
#include "state.h"

namespace hostemu::detail {

bool IsArbitrary(int index);

// Each sends one command 22 for the parameter; inst null sends it at
// module level. keep: the host keeps the made value between commands
// (see KeepArb); otherwise it belongs to the caller (a stream value).
PF_Err ArbNew(Effect::State* inst, int index, PF_Handle* out, bool keep);
PF_Err ArbCopy(Effect::State* inst, int index, PF_Handle src, PF_Handle* out, bool keep);
PF_Err ArbDispose(Effect::State* inst, int index, PF_Handle value);
PF_Err ArbFlatten(Effect::State* inst, int index, PF_Handle value, std::vector<uint8_t>* flat);
PF_Err ArbUnflatten(Effect::State* inst, int index, const std::vector<uint8_t>& flat,
                    PF_Handle* out, bool keep);

PF_Err ArbInterp(Effect::State* inst, int index, PF_Handle left, PF_Handle right, double t,
                 PF_Handle* out, bool keep);
PF_Err ArbCompare(Effect::State* inst, int index, PF_Handle a, PF_Handle b,
                  PF_ArbCompareResult* result);

// The flat form as text: up to its first NUL. The host's own notation for
// tests and the command line, not a reading of the plug-in's data.
std::string FlatText(const std::vector<uint8_t>& flat);
std::vector<uint8_t> TextFlat(const std::string& text);

// Handles the host keeps between commands (not reported as leaks).
void KeepArb(PF_Handle h);
void ForgetArb(PF_Handle h);

// An instance's value of parameter index is replaced (the old one goes
// back through the plug-in); when the plug-in cannot make the new one, its
// error is returned and the old value stays.
PF_Err SetArbFromFlat(Effect::State& inst, int index, const std::vector<uint8_t>& flat);
PF_Err SetArbFromHandle(Effect::State& inst, int index, PF_Handle src);
// The value of parameter index as a host carries it through a project saved
// and opened again, a duplicated effect and a keyframe: flattened,
// unflattened, compared with the value (a difference is a problem), copied
// and interpolated; the result becomes the value. The first error is
// returned, every value made on the way goes back, and the value stays.
PF_Err ArbRoundTrip(Effect::State& inst, int index);
// Every arbitrary value of the instance: a copy of its parameter's default
// (a new value when there is none).
void MakeArbValues(Effect::State& inst);
void DisposeArbValues(Effect::State& inst);
// Instances' values and the parameters' defaults, before the parameters
// are set up again or the plug-in is set down.
void ReleaseAllArb(Host::State& host);

}  // namespace hostemu::detail
