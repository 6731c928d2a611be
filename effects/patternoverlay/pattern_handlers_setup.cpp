// Parameter setup: the 29 parameters after the input layer, in host-index
// order, the custom interface of the file-path parameter and the options
// button's title.
#include <iterator>

#include "framework/host_params_setup.h"
#include "pixelops/transfer_compositing.h"
#include "patternoverlay_handlers.h"

namespace Ombrix::PatternOverlay {

namespace {

using AddAs = HostParamKind;

constexpr PF_ParamFlags kCollapsed = PF_ParamFlag_START_COLLAPSED;
constexpr PF_ParamFlags kNone = 0;   // no flags

// Host order; percent sliders show one decimal.
constexpr HostParamStep kSetupSteps[] = {
    {kHostPattern, AddAs::kPopup, kNone, 0, kPatternItems},
    {kHostPatternLayer, AddAs::kLayer, kCollapsed, 0, nullptr},
    {kHostPatFile, AddAs::kFilePath, PF_ParamFlag_CANNOT_TIME_VARY, 0, kPatFileParamName},
    {kHostPatIndex, AddAs::kSlider, kCollapsed, 0, nullptr},
    {kHostNearestNeighbor, AddAs::kCheckbox, kNone, 0, nullptr},
    {kHostColorCorrectionGroup, AddAs::kGroupStart, kCollapsed, 0, "Color Correction"},
    {kHostColorCorrection, AddAs::kPopup, kNone, 0, kColorCorrectionItems},
    {kHostColor, AddAs::kColor, kCollapsed, 0, nullptr},
    {kHostHue, AddAs::kAngle, kCollapsed, 0, nullptr},
    {kHostLightness, AddAs::kPercent, kCollapsed, 1, nullptr},
    {kHostSaturation, AddAs::kPercent, kCollapsed, 1, nullptr},
    {kHostColorCorrectionGroupEnd, AddAs::kGroupEnd, kCollapsed, 0, nullptr},
    {kHostTransformGroup, AddAs::kGroupStart, kCollapsed, 0, "Transform"},
    {kHostPosition, AddAs::kPoint, kCollapsed, 0, nullptr},
    {kHostAlignWithBoundingBox, AddAs::kCheckbox, kNone, 0, nullptr},
    {kHostScale, AddAs::kPercent, kCollapsed, 1, nullptr},
    {kHostRotation, AddAs::kAngle, kCollapsed, 0, nullptr},
    {kHostOpacity, AddAs::kPercent, kCollapsed, 1, nullptr},
    {kHostBlendingMode, AddAs::kPopup, kNone, 0, kPatternBlendItems},
    {kHostWrap, AddAs::kPopup, kCollapsed, 0, kWrapItems},
    {kHostOverlap, AddAs::kPercent, kCollapsed, 1, nullptr},
    {kHostTransformGroupEnd, AddAs::kGroupEnd, kCollapsed, 0, nullptr},
    {kHostMask, AddAs::kLayer, kNone, 0, nullptr},
    {kHostAltSource, AddAs::kLayer, kCollapsed, 0, nullptr},
    {kHostCompositeGroup, AddAs::kGroupStart, kCollapsed, 0, "Composite"},
    {kHostComposite, AddAs::kPopup, kNone, 0, kCompositeItems},
    {kHostCompositeOpacity, AddAs::kPercent, kCollapsed, 1, nullptr},
    {kHostCompositeBlendingMode, AddAs::kPopup, kNone, 0, kCompositeBlendItems},
    {kHostCompositeGroupEnd, AddAs::kGroupEnd, kCollapsed, 0, nullptr},
};
static_assert(std::size(kSetupSteps) == kPatternHostParamCount - 1);

}  // namespace

PF_Err PatternOverlayParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                 PF_EffectWorld* output)
{
    const HostParamsOutcome added = AddHostParams(in_data, kSetupSteps, kPatternParamTable);
    if (added.file_path_failed) return added.err;
    PF_Err err = added.err;
    if (err == PF_Err_NONE) err = RegisterEffectCustomInterface(in_data);
    if (err == PF_Err_NONE) err = RenameOptionsButton(in_data, out_data, "Refresh");
    out_data->num_params = kPatternHostParamCount;
    return err;
}

}  // namespace Ombrix::PatternOverlay
