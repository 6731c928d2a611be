// Scoped access to the effect's own parameters through the host's general
// plug-in layer: an effect reference, a parameter's stream, a stream's value,
// and showing, hiding, enabling and disabling parameters.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "host_sdk.h"
#include "framework/pixels/pixel.h"

namespace Ombrix {

class ScopedEffect {
public:
    ScopedEffect(uint32_t plugin_id, PF_InData* in_data, AEGP_SuiteHandler* suites)
        : plugin_id_(plugin_id), in_data_(in_data), suites_(suites) {}
    ~ScopedEffect() { CloseQuietly(); }
    ScopedEffect(const ScopedEffect&) = delete;
    ScopedEffect& operator=(const ScopedEffect&) = delete;

    PF_Err Open();
    AEGP_EffectRefH Get() const { return effect_; }
    PF_Err Close();

private:
    void CloseQuietly() noexcept;

    uint32_t plugin_id_;
    PF_InData* in_data_;
    AEGP_SuiteHandler* suites_;
    AEGP_EffectRefH effect_ = nullptr;
};

class ScopedStream {
public:
    ScopedStream(uint32_t plugin_id, PF_InData* in_data, AEGP_SuiteHandler* suites)
        : plugin_id_(plugin_id), in_data_(in_data), suites_(suites) {}
    ~ScopedStream() { CloseQuietly(); }
    ScopedStream(const ScopedStream&) = delete;
    ScopedStream& operator=(const ScopedStream&) = delete;

    PF_Err OpenByIndex(AEGP_EffectRefH effect, int32_t index);
    // Clear or set the hidden flag, making no change call when it already is.
    PF_Err Show();
    PF_Err Hide();
    PF_Err Close();
    AEGP_StreamRefH Get() const { return stream_; }

private:
    PF_Err SetHidden(bool hidden);
    void CloseQuietly() noexcept;

    uint32_t plugin_id_;
    PF_InData* in_data_;
    AEGP_SuiteHandler* suites_;
    AEGP_StreamRefH stream_ = nullptr;
};

// Opens a parameter's stream and, when it does not vary over time, reads
// its value at the current time into the caller's variable.
class StreamReader {
public:
    StreamReader(uint32_t plugin_id, PF_InData* in_data, AEGP_SuiteHandler* suites, void* value)
        : plugin_id_(plugin_id), in_data_(in_data), suites_(suites), value_(value) {}
    ~StreamReader() { CloseQuietly(); }
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;

    PF_Err OpenDouble(AEGP_EffectRefH effect, int32_t index);   // value: double
    PF_Err OpenColor(AEGP_EffectRefH effect, int32_t index);    // value: ArgbColor
    PF_Err Close();

    AEGP_StreamRefH stream() const { return stream_; }
    bool constant() const { return constant_; }

private:
    enum class Target { kDouble, kColor };
    PF_Err Open(AEGP_EffectRefH effect, int32_t index, Target target);
    void CloseQuietly() noexcept;

    uint32_t plugin_id_;
    PF_InData* in_data_;
    AEGP_SuiteHandler* suites_;
    AEGP_StreamRefH stream_ = nullptr;
    bool constant_ = false;
    void* value_;
};

// A stream whose value is one 32-bit number (the layer chosen in a layer
// parameter, 0 for none); read once when it does not vary over time. The
// stream stays owned by the caller.
class CachedStreamValue {
public:
    CachedStreamValue(uint32_t plugin_id, PF_InData* in_data, AEGP_SuiteHandler* suites,
                      AEGP_StreamRefH stream)
        : plugin_id_(plugin_id), in_data_(in_data), suites_(suites), stream_(stream) {}

    PF_Err Init();
    PF_Err Get(const A_Time& time, AEGP_LTimeMode time_mode, bool pre_expression, uint32_t* out);

private:
    uint32_t plugin_id_;
    PF_InData* in_data_;
    AEGP_SuiteHandler* suites_;
    AEGP_StreamRefH stream_;
    bool initialised_ = false;
    uint32_t cached_ = 0;
    bool constant_ = false;
};

// The layer id chosen in the layer parameter at index at the current time
// (0: none).
PF_Err ReadLayerParamId(uint32_t plugin_id, PF_InData* in_data, AEGP_SuiteHandler* suites,
                        AEGP_EffectRefH effect, int32_t index, uint32_t* layer_id);

PF_Err SetParamVisible(uint32_t plugin_id, PF_InData* in_data, AEGP_SuiteHandler* suites,
                       AEGP_EffectRefH effect, int32_t index, bool visible);
PF_Err SetParamsVisible(uint32_t plugin_id, PF_InData* in_data, AEGP_SuiteHandler* suites,
                        AEGP_EffectRefH effect, std::initializer_list<int32_t> indices,
                        bool visible);
PF_Err SetParamDisabled(PF_InData* in_data, AEGP_SuiteHandler* suites, PF_ParamDef* params[],
                        int32_t index, bool disabled);
PF_Err SetParamsDisabled(PF_InData* in_data, AEGP_SuiteHandler* suites, PF_ParamDef* params[],
                         std::initializer_list<int32_t> indices, bool disabled);

}  // namespace Ombrix
