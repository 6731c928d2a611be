// The smart pre-render and smart render protocol as the host drives it.
#include "hostemu/sample_layer.h"
#include "pf_suites.h"
#include "probe_fixture.h"

using namespace hostemu;

namespace {

// Seen records what the plug-in saw during a render: the layer checkout's result, the input and
// output worlds as handed over, two input pixels, and how many times the pre-render data was
// deleted.
struct Seen {
    PF_CheckoutResult checkout{};
    PF_EffectWorld input{};
    PF_EffectWorld output{};
    PF_Pixel8 input_at_layer_origin{};
    PF_Pixel8 input_corner{};
    int deletes = 0;
};

// DeletePreRender is a bare function pointer with no context, so it reaches the fixture's Seen
// through this global. Install sets it.
Seen* g_seen = nullptr;

// The host hands back nothing but the data.
void DeletePreRender(void* data)
{
    // Counting the calls lets tests require that the data comes back exactly once, including after
    // a failed pre-render.
    ++g_seen->deletes;
    // delete[] as uint8_t, matching the new uint8_t[16] made in the pre-render.
    delete[] static_cast<uint8_t*>(data);
}

}  // namespace

class SmartTest : public ProbeTest {
protected:
    // A plug-in that asks for its layer widened by margin on every side and
    // fills its output with the input's pixels.
    void Install(int margin, PF_Err pre_render_err = PF_Err_NONE)
    {
        // Install replaces the hook each time it is called, and the counts in seen carry over
        // between renders.
        g_seen = &seen;
        hook_ = [this, margin, pre_render_err](PF_Cmd cmd, PF_InData* in, PF_OutData*, PF_ParamDef**,
                                               PF_EffectWorld*, void* extra) -> PF_Err {
            if (cmd == PF_Cmd_SMART_PRE_RENDER) {
                auto* pre = static_cast<PF_PreRenderExtra*>(extra);
                pre->output->pre_render_data = new uint8_t[16];
                pre->output->delete_pre_render_data_func = DeletePreRender;
                PF_RenderRequest req = pre->input->output_request;
                // The layer size is scaled by the downsample fraction. At 1/4, a layer of width W
                // is requested as W / 4, which is what max_result_rect.right is compared against.
                const A_long w = in->width * in->downsample_x.num / A_long(in->downsample_x.den);
                const A_long h = in->height * in->downsample_y.num / A_long(in->downsample_y.den);
                // With margin 5 on a 40 x 30 layer, the rect is {-5, -5, 45, 35}, taken as left,
                // top, right, bottom, which is 50 wide.
                req.rect = {-margin, -margin, w + margin, h + margin};
                PF_Err err = pre->cb->checkout_layer(in->effect_ref, 0, 0, &req, in->current_time,
                                                     in->time_step, in->time_scale, &seen.checkout);
                // Declaring the whole request as the result makes the output world cover it too.
                // That is why the output has origin -5 and width 50.
                pre->output->result_rect = req.rect;
                pre->output->max_result_rect = req.rect;
                // A checkout error wins over the injected one. Either way, the data has already
                // been handed to the host, which must delete it.
                return err ? err : pre_render_err;
            }
            if (cmd == PF_Cmd_SMART_RENDER) {
                auto* sr = static_cast<PF_SmartRenderExtra*>(extra);
                PF_EffectWorld *input = nullptr, *output = nullptr;
                if (PF_Err err = sr->cb->checkout_layer_pixels(in->effect_ref, 0, &input)) return err;
                if (PF_Err err = sr->cb->checkout_output(in->effect_ref, &output)) return err;
                seen.input = *input;
                seen.output = *output;
                auto px = [](PF_EffectWorld* w, int x, int y) {
                    return reinterpret_cast<PF_Pixel8*>(reinterpret_cast<uint8_t*>(w->data) + y * w->rowbytes)[x];
                };
                // The world's origin is negative, so the layer's own pixel (0, 0) sits at
                // (-origin_x, -origin_y). With a margin of 5, that is index (5, 5).
                seen.input_at_layer_origin = px(input, -input->origin_x, -input->origin_y);
                // Index (0, 0) lies in the margin outside the layer, so it must be transparent.
                seen.input_corner = px(input, 0, 0);
                // The copy makes the output match the input pixel for pixel, so the rendered image
                // shows what was checked out.
                return in->utils->copy(in->effect_ref, input, output, nullptr, nullptr);
            }
            return PF_Err_NONE;
        };
    }
    Seen seen;
};

TEST_F(SmartTest, RequestsBeyondTheLayerGetTransparentPixelsAndOrigins)
{
    Start();
    Image layer(40, 30, Depth::k8);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) layer.at<PF_Pixel8>(x, y) = {255, 200, uint8_t(x), uint8_t(y)};
    fx().SetInputLayer(layer);
    Install(5);
    Image out;
    RenderInfo info;
    ASSERT_EQ(fx().Render({}, &out, &info), PF_Err_NONE);
    EXPECT_TRUE(info.rendered);
    // The layer reports its own box; the world covers the whole request.
    EXPECT_EQ(seen.checkout.result_rect.right, 40);
    EXPECT_EQ(seen.checkout.max_result_rect.bottom, 30);
    EXPECT_EQ(seen.checkout.max_result_rect.right, 40);
    EXPECT_EQ(seen.input.origin_x, -5);
    EXPECT_EQ(seen.input.width, 50);
    EXPECT_EQ(seen.input_at_layer_origin.red, 200);
    EXPECT_EQ(seen.input_corner.alpha, 0);
    EXPECT_EQ(seen.output.origin_y, -5);
    EXPECT_EQ(out.origin_x, -5);
    EXPECT_EQ(out.width(), 50);
    // Output index (44, 34) is layer pixel (39, 29) shifted by the margin, and its green holds x =
    // 39.
    EXPECT_EQ(out.at<PF_Pixel8>(5 + 39, 5 + 29).green, 39);
    EXPECT_EQ(seen.deletes, 1);
    EXPECT_EQ(host().ProblemText(), "");
}

TEST_F(SmartTest, EachDepthAndDownsamplingDeliversItsFormat)
{
    Start();
    for (Depth depth : {Depth::k8, Depth::k16, Depth::k32}) {
        Install(0);
        Image out;
        RenderSettings settings;
        settings.depth = depth;
        settings.downsample = 4;
        ASSERT_EQ(fx().Render(settings, &out), PF_Err_NONE);
        // The input world carries the pixel format that matches the requested depth.
        EXPECT_EQ(seen.input.reserved_host_60, PixelFormatOf(depth));   // the host's own member
        EXPECT_EQ(seen.checkout.max_result_rect.right, kSampleLayerWidth / 4);
        EXPECT_EQ(out.depth(), depth);
        // The result must equal the input layer converted to the depth and then downsampled by 4.
        EXPECT_EQ(out, fx().input_layer().ConvertTo(depth).Downsampled(4));
    }
    EXPECT_EQ(host().ProblemText(), "");
}

TEST_F(SmartTest, PreRenderDataIsGivenBackWhenThePreRenderFails)
{
    Start();
    // The pre-render succeeds with its checkout but returns out of memory after the data has been
    // attached.
    Install(0, PF_Err_OUT_OF_MEMORY);
    Image out;
    EXPECT_EQ(fx().Render({}, &out), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(seen.deletes, 1);
    EXPECT_EQ(host().ProblemText(), "");
}

TEST_F(SmartTest, ShapeLayersReportTheirOwnBounds)
{
    Start();
    fx().SetInputLayer(Image(100, 80, Depth::k8));
    fx().SetLayerObjectType(AEGP_ObjectType_VECTOR);
    // For a vector layer, the bounds set here, not the 100 x 80 image, are what the checkout
    // reports. The left edge comes back as 20 and the bottom as 40.
    fx().SetLayerBounds(PF_LRect{20, 20, 60, 40});
    Install(0);
    Image out;
    ASSERT_EQ(fx().Render({}, &out), PF_Err_NONE);
    EXPECT_EQ(seen.checkout.result_rect.left, 20);
    EXPECT_EQ(seen.checkout.result_rect.bottom, 40);
}

