// The handlers OmbrixStroke gives the framework.
#pragma once

#include "framework/params.h"
#include "framework/plugin.h"

namespace Ombrix::Stroke {

// Host indices the handlers work with (the index is also the parameter's id).
enum StrokeHostIndex : int32_t {
    kHostMode = 1,
    kHostTranslucentMode = 2,
    kHostNeighbor = 3,
    kHostTranslucentThreshold = 4,
    kHostTranslucentThresholdSoftness = 5,
    kHostCriterialOpacity = 6,
    kHostColorGroup = 9,
    kHostColorType = 10,
    kHostGradient = 11,
    kHostColor = 12,
    kHostHue = 13,
    kHostLightness = 14,
    kHostSaturation = 15,
    kHostColorInPoint = 16,
    kHostColorDuration = 17,
    kHostOpacity = 18,
    kHostOpacityInPoint = 19,
    kHostOpacityDuration = 20,
    kHostGradientLayer = 21,
    kHostGrdFile = 22,
    kHostGrdIndex = 23,
    kHostReverse = 24,
    kHostColorGroupEnd = 25,
    kHostTextureGroup = 26,
    kHostTexture = 27,
    kHostTexturePosition = 28,
    kHostTextureWrap = 34,
    kHostTextureGroupEnd = 35,
    kHostAltSource = 37,
};

// Parameters the host lists, the input layer included.
inline constexpr int32_t kStrokeHostParamCount = 38;
inline constexpr const char* kGrdFileParamName = "Grd File(.grd)";

// Popup values (1-based items).
enum StrokeMode : int32_t { kModeNormal = 1, kModeTranslucent = 2 };
enum TranslucentMode : int32_t { kTranslucentNeighbor = 1, kTranslucentParts = 2,
                                 kTranslucentConstant = 3 };
enum ColorType : int32_t { kColorTypeColor = 1, kColorTypeHls = 2, kColorTypeLayer = 3,
                           kColorTypeGrdFile = 4 };

PF_Err StrokeParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                         PF_EffectWorld* output);
PF_Err StrokeQueryDynamicFlags(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                               void* extra);
PF_Err StrokeUserChangedParam(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                              PF_EffectWorld* output, void* extra);
PF_Err StrokeUpdateParamsUI(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                            PF_EffectWorld* output);

}  // namespace Ombrix::Stroke
