// The gradient overlay's own pre-render: the parameter snapshot, and the
// input asked for exactly as the host asks for the output. The gradient is
// drawn only over the layer's own pixels, so nothing outside the request is
// needed and the result is the input's as it comes.
#include <cstring>

#include "framework/smart_render.h"
#include "gradientoverlay_handlers.h"
#include "pf_suites.h"
#include "suite_handler.h"

namespace Ombrix::GradientOverlay {

namespace {

// The snapshot handle of one pre-render: handed to the host on success; on
// any failure (or a thrown suite error) taken back and disposed, so that
// the host never holds a half-made snapshot.
class SnapshotHandle {
public:
    SnapshotHandle(const PF_HandleSuite2* handles, PF_PreRenderOutput* output)
        : handles_(handles), output_(output) {}
    ~SnapshotHandle()
    {
        if (locked_) handles_->host_unlock_handle(handle_);
        if (handle_ == nullptr || committed_) return;
        if (output_->pre_render_data == handle_) {
            output_->pre_render_data = nullptr;
            output_->delete_pre_render_data_func = nullptr;
        }
        handles_->host_dispose_handle(handle_);
    }
    SnapshotHandle(const SnapshotHandle&) = delete;
    SnapshotHandle& operator=(const SnapshotHandle&) = delete;

    // The locked, zero-filled slots handed to the host; null when the host
    // gives no handle or no data.
    ParamSlot* Make(uint64_t bytes)
    {
        handle_ = handles_->host_new_handle(bytes);
        if (handle_ == nullptr) return nullptr;
        void* data = handles_->host_lock_handle(handle_);
        if (data == nullptr) return nullptr;
        locked_ = true;
        output_->pre_render_data = handle_;
        output_->delete_pre_render_data_func = DeletePreRenderData;
        std::memset(data, 0, bytes);
        return static_cast<ParamSlot*>(data);
    }
    // Unlocked and left to the host.
    void Commit()
    {
        if (locked_) handles_->host_unlock_handle(handle_);
        locked_ = false;
        committed_ = true;
    }

private:
    const PF_HandleSuite2* handles_;
    PF_PreRenderOutput* output_;
    PF_Handle handle_ = nullptr;
    bool locked_ = false;
    bool committed_ = false;
};

}  // namespace

PF_Err GradientOverlaySmartPreRender(PF_InData* in_data, PF_OutData* out_data,
                                     PF_PreRenderExtra* extra)
{
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    PF_RenderRequest request = extra->input->output_request;

    SnapshotHandle snapshot(suites.HandleSuite2(), extra->output);
    ParamSlot* slots = snapshot.Make(uint64_t(kParamCount) * sizeof(ParamSlot));
    if (slots == nullptr) return PF_Err_OUT_OF_MEMORY;
    PF_Err err = SnapshotParams(in_data, kParamTable, int32_t(kParamCount), slots);
    if (err != PF_Err_NONE) return err;

    request.preserve_rgb_of_zero_alpha = 1;
    extra->output->flags |= PF_RenderOutputFlag_RETURNS_EXTRA_PIXELS;

    PF_CheckoutResult checkout{};
    err = extra->cb->checkout_layer(in_data->effect_ref, 0, 0, &request, in_data->current_time,
                                    in_data->time_step, in_data->time_scale, &checkout);
    if (err != PF_Err_NONE) return err;
    extra->output->result_rect = checkout.result_rect;
    extra->output->max_result_rect = checkout.max_result_rect;

    snapshot.Commit();
    return PF_Err_NONE;
}

}  // namespace Ombrix::GradientOverlay
