// An effect's typed parameter values: one struct field per record row of
// its parameter list, of the type the row's maker names (popups as their
// item enums), and the generated functions that fill it once per render
// from the render records or once per UI command from the host's
// parameter array. The effect writes, after its list and its index enums:
//
//   OMBRIX_PARAM_VALUES(OMBRIX_EXAMPLE_PARAMS, ExampleValues)
//
// and reads values.Size, values.Mode and so on; a value is read only as
// the type its row declares.
#pragma once

#include <cstdint>
#include <type_traits>

#include "framework/params/param_list.h"
#include "framework/params/params.h"
#include "host_sdk.h"

namespace Ombrix::ParamList {

// From a render record, as the pre-render snapshot stored it.
inline void ReadValue(const ParamValue& r, double& v) { v = r.value.d; }
inline void ReadValue(const ParamValue& r, int32_t& v) { v = r.value.i; }
inline void ReadValue(const ParamValue& r, bool& v) { v = r.value.b != 0; }
inline void ReadValue(const ParamValue& r, PointValue& v) { v = {r.value.xy[0], r.value.xy[1]}; }
inline void ReadValue(const ParamValue& r, RgbValue& v)
{
    v = {r.value.rgb[0], r.value.rgb[1], r.value.rgb[2]};
}
inline void ReadValue(const ParamValue& r, LayerRef& v) { v.host_index = int32_t(r.host_index); }
template <class Item>
    requires std::is_enum_v<Item>
void ReadValue(const ParamValue& r, Item& v)
{
    v = Item(r.value.i);
}

// From the host's definition of the parameter, converted by the snapshot's
// own conversion into a record first. A missing definition leaves the
// value zero.
template <HostParamKind kAddAs, uint32_t kKind, class T>
void ReadDef(const PF_ParamDef* def, int32_t host_index, T& v)
{
    if constexpr (kAddAs == HostParamKind::kLayer) {
        v.host_index = host_index;
    } else if (def != nullptr) {
        ParamValue record{uint32_t(host_index), kKind, SlotNone()};
        StoreHostValue(kKind, kAddAs == HostParamKind::kPopup, *def, record.value);
        ReadValue(record, v);
    }
}

}  // namespace Ombrix::ParamList

// Expanders for OMBRIX_PARAM_VALUES.
#define OMBRIX_PARAM_VALUE_ROW(id, index, flags, row) inline constexpr auto id##Row = row;
#define OMBRIX_PARAM_VALUE_FIELD(id, ...) \
    std::remove_cvref_t<decltype(ParamValueRows::id##Row)>::Value id{};
#define OMBRIX_PARAM_READ_RECORD(id, ...) \
    ::Ombrix::ParamList::ReadValue(records[kRec##id], values.id);
#define OMBRIX_PARAM_READ_DEF(id, ...)                                                  \
    ::Ombrix::ParamList::ReadDef<ParamValueRows::id##Row.row.add_as,                    \
                                 ParamValueRows::id##Row.row.spec.kind>(                \
        params != nullptr ? params[kHost##id] : nullptr, kHost##id, values.id);

// The typed values struct of a list and its two fillers: Values##Of(records)
// for a render (records in table order) and Values##Of(params) for a UI
// command (the host's array by host index; null entries read as zero).
// Needs the list's kRec and kHost enums in scope.
#define OMBRIX_PARAM_VALUES(LIST, Values)                                           \
    namespace ParamValueRows {                                                      \
    using namespace ::Ombrix::ParamList;                                            \
    LIST(OMBRIX_PARAM_VALUE_ROW, OMBRIX_PARAM_SKIP)                                 \
    }                                                                               \
    struct Values {                                                                 \
        LIST(OMBRIX_PARAM_VALUE_FIELD, OMBRIX_PARAM_SKIP)                           \
    };                                                                              \
    inline Values Values##Of(const ::Ombrix::ParamValue* records)                   \
    {                                                                               \
        Values values;                                                              \
        LIST(OMBRIX_PARAM_READ_RECORD, OMBRIX_PARAM_SKIP)                           \
        return values;                                                              \
    }                                                                               \
    inline Values Values##Of(PF_ParamDef* const* params)                            \
    {                                                                               \
        Values values;                                                              \
        LIST(OMBRIX_PARAM_READ_DEF, OMBRIX_PARAM_SKIP)                              \
        return values;                                                              \
    }
