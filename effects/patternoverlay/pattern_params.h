// The pattern overlay's parameter table: one record per value the render
// reads, in render-record order, with the host index each parameter is added
// at; the host indices the handlers use; the popup items and values.
#pragma once

#include <cstdint>

#include "framework/params.h"

namespace Ombrix::PatternOverlay {

inline constexpr uint32_t kPatternParamCount = 22;

// Constant-initialised at load, read-only afterwards.
extern const ParamSpec kPatternParamTable[kPatternParamCount];

enum PatternRecord : uint32_t {
    kRecPattern = 0,
    kRecPatternLayer,
    kRecPatIndex,
    kRecNearestNeighbor,
    kRecColorCorrection,
    kRecColor,
    kRecHue,
    kRecLightness,
    kRecSaturation,
    kRecPosition,
    kRecAlignWithBoundingBox,
    kRecScale,
    kRecRotation,
    kRecOpacity,
    kRecBlendingMode,
    kRecWrap,
    kRecOverlap,
    kRecMask,
    kRecAltSource,
    kRecComposite,
    kRecCompositeOpacity,
    kRecCompositeBlendingMode,
};

enum PatternHostIndex : int32_t {
    kHostPattern = 1,
    kHostPatternLayer = 2,
    kHostPatFile = 3,
    kHostPatIndex = 4,
    kHostNearestNeighbor = 5,
    kHostColorCorrectionGroup = 6,
    kHostColorCorrection = 7,
    kHostColor = 8,
    kHostHue = 9,
    kHostLightness = 10,
    kHostSaturation = 11,
    kHostColorCorrectionGroupEnd = 12,
    kHostTransformGroup = 13,
    kHostPosition = 14,
    kHostAlignWithBoundingBox = 15,
    kHostScale = 16,
    kHostRotation = 17,
    kHostOpacity = 18,
    kHostBlendingMode = 19,
    kHostWrap = 20,
    kHostOverlap = 21,
    kHostTransformGroupEnd = 22,
    kHostMask = 23,
    kHostAltSource = 24,
    kHostCompositeGroup = 25,
    kHostComposite = 26,
    kHostCompositeOpacity = 27,
    kHostCompositeBlendingMode = 28,
    kHostCompositeGroupEnd = 29,
};

// Parameters the host lists, the input layer included.
inline constexpr int32_t kPatternHostParamCount = 30;
inline constexpr const char* kPatFileParamName = "Pat File(.pat)";

// Popup items, "|"-separated; the blending-mode lists are with the
// compositing code.
inline constexpr const char* kPatternItems = "Layer|Pat File";
inline constexpr const char* kColorCorrectionItems = "None|Fill|Tint|HLS";
inline constexpr const char* kWrapItems = "None|Edge|Repeat|Mirror";
inline constexpr const char* kCompositeItems = "None|Behind|In Front";

// Popup values (1-based items).
enum PatternSourceKind : int32_t { kPatternFromLayer = 1, kPatternFromFile = 2 };
enum ColorCorrectionMode : int32_t { kCorrectNone = 1, kCorrectFill = 2, kCorrectTint = 3,
                                     kCorrectHls = 4 };
enum WrapItem : int32_t { kWrapItemNone = 1, kWrapItemEdge = 2, kWrapItemRepeat = 3,
                          kWrapItemMirror = 4 };
enum CompositeMode : int32_t { kCompositeNone = 1, kCompositeBehind = 2, kCompositeInFront = 3 };

}  // namespace Ombrix::PatternOverlay
