// An effect's parameter list: one row per host parameter after the input
// layer, from which the effect's record names, host-index names, static
// table and setup steps are all derived.
//
// An effect writes its list once as a row macro:
//
//   #define OMBRIX_EXAMPLE_PARAMS(PARAM, HOST_ONLY)
//       PARAM(Size, 1, kCollapsed, Float("Size", 3.0, 0.0, 100.0, 0.0, 50.0, 1))
//       HOST_ONLY(ColorGroup, 2, kCollapsed, GroupStart("Color"))
//
// PARAM rows are values the render reads (one render record each, in list
// order); HOST_ONLY rows are groups and the file-path parameter. The macros
// at the end of this file turn the list into enums and rows; the checks
// below are meant for static_assert.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "framework/params/host_params_setup.h"
#include "framework/params/param_records.h"
#include "framework/params/params.h"

namespace Ombrix {

// Value types of the record kinds that are not plain numbers.
// A point as a render reads it: x, y in pixels of the layer at the render's
// downsampling, as the host gives them (a Point row's default, unlike
// its value, is in percent of the layer's width and height).
using PointValue = std::array<double, 2>;
using RgbValue = std::array<float, 3>;      // red, green, blue, 0..1

// A layer parameter carries no value of its own: the render checks the
// layer out by its host index.
struct LayerRef {
    int32_t host_index = 0;
};

}  // namespace Ombrix

namespace Ombrix::ParamList {

struct Row {
    ParamSpec spec;          // name, kind, host index, default and ranges
    HostParamKind add_as;    // the add operation the host sees
    PF_ParamFlags flags;
    int16_t precision;       // decimals of float and percent sliders
    const char* text;        // popup items, or the group's or file path's name
    bool record;             // the render reads the value
    bool items_counted = false;   // the popup's item count was taken from its text
};

// A record row with the C++ type the render reads its value as. The row
// makers of record kinds return one; the list's typed values struct takes
// each field's type from it (see param_values.h).
template <class T>
struct TypedRow {
    using Value = T;
    Row row;
};

// Flag sets the lists use.
inline constexpr PF_ParamFlags kNone = 0;
inline constexpr PF_ParamFlags kCollapsed = PF_ParamFlag_START_COLLAPSED;
inline constexpr PF_ParamFlags kSupervised = PF_ParamFlag_START_COLLAPSED | PF_ParamFlag_SUPERVISE;
inline constexpr PF_ParamFlags kFixedInTime = PF_ParamFlag_CANNOT_TIME_VARY;

// Items of a "|"-separated popup list; the host's separator item "(-"
// counts as an item.
consteval int32_t ItemCount(const char* items)
{
    int32_t n = 1;
    for (const char* p = items; *p != '\0'; ++p) n += *p == '|';
    return n;
}

// Row makers. The host index and flags come from the row macro (At below).

// A popup's value is an enum of its 1-based items; the default names its
// type.
template <class Item>
    requires std::is_enum_v<Item>
consteval TypedRow<Item> Popup(auto&& name, Item dflt, const char* items)
{
    return {{ParamRecords::Popup(name, 0, int32_t(dflt), ItemCount(items)), HostParamKind::kPopup,
             0, 0, items, false, true}};
}

// A popup whose item list is compiled elsewhere, so that only its stated
// count can be checked here; the setup tests compare it with the list.
template <class Item>
    requires std::is_enum_v<Item>
consteval TypedRow<Item> Popup(auto&& name, Item dflt, const char* items, int32_t item_count)
{
    return {{ParamRecords::Popup(name, 0, int32_t(dflt), item_count), HostParamKind::kPopup, 0, 0,
             items, false, false}};
}

consteval TypedRow<int32_t> IntSlider(auto&& name, int32_t dflt, int32_t min, int32_t max, int32_t slider_min,
                        int32_t slider_max)
{
    return {{ParamRecords::IntSlider(name, 0, dflt, min, max, slider_min, slider_max),
             HostParamKind::kSlider, 0, 0, nullptr, false}};
}

consteval TypedRow<double> Float(auto&& name, double dflt, double min, double max, double slider_min,
                    double slider_max, int16_t precision)
{
    return {{ParamRecords::Float(name, 0, dflt, min, max, slider_min, slider_max),
             HostParamKind::kFloat, 0, precision, nullptr, false}};
}

// A value from 0 shown as a percentage; its slider runs to slider_max.
consteval TypedRow<double> Percent(auto&& name, double dflt, int16_t precision, double max = 100.0,
                      double slider_max = 100.0)
{
    return {{ParamRecords::Float(name, 0, dflt, 0.0, max, 0.0, slider_max),
             HostParamKind::kPercent, 0, precision, nullptr, false}};
}

// Time in seconds of a colour ramp sampled over time; five decimals so that
// a frame's duration can be typed.
consteval TypedRow<double> Seconds(auto&& name, double dflt)
{
    return {{ParamRecords::Seconds(name, 0, dflt), HostParamKind::kFloat, 0, 5, nullptr, false}};
}

consteval TypedRow<bool> Checkbox(auto&& name)
{
    return {{ParamRecords::Checkbox(name, 0), HostParamKind::kCheckbox, 0, 0, nullptr, false}};
}

consteval TypedRow<double> Angle(auto&& name, double degrees = 0.0)
{
    return {{ParamRecords::Angle(name, 0, degrees), HostParamKind::kAngle, 0, 0, nullptr, false}};
}

consteval TypedRow<LayerRef> Layer(auto&& name)
{
    return {{ParamRecords::Layer(name, 0), HostParamKind::kLayer, 0, 0, nullptr, false}};
}

consteval TypedRow<RgbValue> Color(auto&& name, float r, float g, float b)
{
    return {{ParamRecords::Color(name, 0, r, g, b), HostParamKind::kColor, 0, 0, nullptr, false}};
}

// x, y: the default, in percent of the layer's width and height.
consteval TypedRow<PointValue> Point(auto&& name, double x, double y)
{
    return {{ParamRecords::Point(name, 0, x, y), HostParamKind::kPoint, 0, 0, nullptr, false}};
}

// Rows the host lists that carry no record; their spec stays empty.
consteval Row HostOnly(HostParamKind add_as, const char* text)
{
    return {ParamSpec{}, add_as, 0, 0, text, false};
}

consteval Row GroupStart(const char* name) { return HostOnly(HostParamKind::kGroupStart, name); }
consteval Row GroupEnd() { return HostOnly(HostParamKind::kGroupEnd, nullptr); }

// The file-path parameter; its value lives with the plug-in, not in a record.
consteval Row FilePath(const char* name) { return HostOnly(HostParamKind::kFilePath, name); }

consteval Row At(int32_t host_index, PF_ParamFlags flags, bool record, Row row)
{
    row.spec.host_index = uint32_t(host_index);
    row.flags = flags;
    row.record = record;
    return row;
}

template <class T>
consteval Row At(int32_t host_index, PF_ParamFlags flags, bool record, TypedRow<T> typed)
{
    return At(host_index, flags, record, typed.row);
}

// Derived views.

template <std::size_t N>
consteval std::size_t RecordCount(const std::array<Row, N>& rows)
{
    std::size_t n = 0;
    for (const Row& row : rows) n += row.record ? 1 : 0;
    return n;
}

// The static table: the record rows' specs in list order.
template <std::size_t Count>
struct RecordTable {
    ParamSpec specs[Count];
};

template <std::size_t Count, std::size_t N>
consteval RecordTable<Count> RecordsOf(const std::array<Row, N>& rows)
{
    RecordTable<Count> table{};
    std::size_t k = 0;
    for (const Row& row : rows)
        if (row.record) table.specs[k++] = row.spec;
    return table;
}

template <std::size_t N>
consteval std::array<HostParamStep, N> SetupStepsOf(const std::array<Row, N>& rows)
{
    std::array<HostParamStep, N> steps{};
    for (std::size_t i = 0; i < N; ++i) {
        const Row& row = rows[i];
        steps[i] = {int32_t(row.spec.host_index), row.add_as, row.flags, row.precision, row.text};
    }
    return steps;
}

// Checks.

// The host numbers its parameters by position: row i is host index i + 1.
template <std::size_t N>
consteval bool IndicesRise(const std::array<Row, N>& rows)
{
    for (std::size_t i = 0; i < N; ++i)
        if (rows[i].spec.host_index != i + 1) return false;
    return true;
}

consteval bool RowKindsAgree(const Row& row)
{
    const ParamSpec& s = row.spec;
    switch (row.add_as) {
    case HostParamKind::kGroupStart:
    case HostParamKind::kFilePath: return !row.record && row.text != nullptr;
    case HostParamKind::kGroupEnd: return !row.record;
    case HostParamKind::kPopup:
        // The item count is read from the text itself (which is also what
        // proves the text is there): comparing an array's address with
        // null is not a constant expression under every instrumentation.
        return row.record && s.kind == kParamPopup && s.max.i == ItemCount(row.text) &&
               s.min.i == 1 &&
               1 <= s.dflt.i && s.dflt.i <= s.max.i;
    case HostParamKind::kSlider:
        return row.record && s.kind == kParamPopup && s.min.i <= s.dflt.i &&
               s.dflt.i <= s.max.i && s.min.i <= s.slider_min.i &&
               s.slider_min.i <= s.slider_max.i && s.slider_max.i <= s.max.i;
    case HostParamKind::kFloat:
    case HostParamKind::kPercent:
        return row.record && s.kind == kParamFloat && s.min.d <= s.dflt.d &&
               s.dflt.d <= s.max.d && s.min.d <= s.slider_min.d &&
               s.slider_min.d <= s.slider_max.d && s.slider_max.d <= s.max.d;
    case HostParamKind::kCheckbox: return row.record && s.kind == kParamCheckbox;
    case HostParamKind::kColor: return row.record && s.kind == kParamColor;
    case HostParamKind::kAngle: return row.record && s.kind == kParamAngle;
    case HostParamKind::kLayer: return row.record && s.kind == kParamLayer;
    case HostParamKind::kPoint: return row.record && s.kind == kParamPoint;
    }
    return false;
}

template <std::size_t N>
consteval bool KindsAgree(const std::array<Row, N>& rows)
{
    for (const Row& row : rows)
        if (!RowKindsAgree(row)) return false;
    return true;
}

}  // namespace Ombrix::ParamList

// Expanders for an effect's row macro.
#define OMBRIX_PARAM_SKIP(...)
#define OMBRIX_PARAM_HOST_INDEX(id, index, ...) kHost##id = index,
#define OMBRIX_PARAM_RECORD(id, ...) kRec##id,
#define OMBRIX_PARAM_ROW(id, index, flags, row) ::Ombrix::ParamList::At(index, flags, true, row),
#define OMBRIX_PARAM_HOST_ONLY_ROW(id, index, flags, row) \
    ::Ombrix::ParamList::At(index, flags, false, row),

// The rows of a list, with the row makers and flag names in scope.
#define OMBRIX_PARAM_ROWS(LIST)                                           \
    [] {                                                                  \
        using namespace ::Ombrix::ParamList;                              \
        return std::array{LIST(OMBRIX_PARAM_ROW, OMBRIX_PARAM_HOST_ONLY_ROW)}; \
    }()
