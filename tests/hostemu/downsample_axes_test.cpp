// A render at a custom resolution: the host reduces the layer's width and
// height by factors of their own and tells the plug-in both. Every layer it
// lends, every point it reports and the rectangles of a check-out follow
// each axis's factor.
#include <cstring>

#include "pf_suites.h"
#include "probe_fixture.h"

using namespace hostemu;

namespace {

enum : int { kPoint = 1, kTexture };

PF_ParamDef Def(PF_ParamType type, const char* name, int id)
{
    PF_ParamDef d{};
    d.param_type = type;
    d.uu.id = id;
    std::strncpy(d.name, name, sizeof d.name - 1);
    return d;
}

// Each pixel tells where it came from: red its column, green its row.
Image Coordinates(int width, int height)
{
    Image image(width, height, Depth::k8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.at<PF_Pixel8>(x, y) = {255, uint8_t(x), uint8_t(y), 7};
    return image;
}

// What the probe saw during one render.
struct Seen {
    PF_RationalScale downsample_x{}, downsample_y{};
    PF_CheckoutResult checkout{};
    PF_EffectWorld input{};
    A_long point_x = 0, point_y = 0;            // 16.16 fixed
    A_long texture_width = 0, texture_height = 0;
    PF_Pixel8 texture_last{};                    // the texture's bottom right pixel
};

class DownsampleAxesTest : public ProbeTest {
protected:
    void SetUp() override
    {
        ProbeTest::SetUp();
        Start([this](PF_InData* in, PF_OutData*) {
            PF_ParamDef d = Def(PF_Param_POINT, "Center", kPoint);
            d.u.td.x_dephault = d.u.td.x_value = 50 << 16;
            d.u.td.y_dephault = d.u.td.y_value = 50 << 16;
            PF_Err err = Add(in, d);
            return err | Add(in, Def(PF_Param_LAYER, "Texture", kTexture));
        });
    }

    // A plug-in that asks for its whole layer at the render's resolution,
    // reads its point and texture, and copies the layer to its output.
    void Install()
    {
        hook_ = [this](PF_Cmd cmd, PF_InData* in, PF_OutData*, PF_ParamDef**, PF_EffectWorld*,
                       void* extra) -> PF_Err {
            if (cmd == PF_Cmd_SMART_PRE_RENDER) {
                auto* pre = static_cast<PF_PreRenderExtra*>(extra);
                PF_RenderRequest req = pre->input->output_request;
                req.rect = {0, 0, in->width * in->downsample_x.num / A_long(in->downsample_x.den),
                            in->height * in->downsample_y.num / A_long(in->downsample_y.den)};
                PF_Err err = pre->cb->checkout_layer(in->effect_ref, 0, 0, &req, in->current_time,
                                                     in->time_step, in->time_scale, &seen.checkout);
                pre->output->result_rect = seen.checkout.result_rect;
                pre->output->max_result_rect = seen.checkout.max_result_rect;
                return err;
            }
            if (cmd != PF_Cmd_SMART_RENDER) return PF_Err_NONE;
            seen.downsample_x = in->downsample_x;
            seen.downsample_y = in->downsample_y;
            PF_ParamDef point{}, texture{};
            PF_Err err = in->inter.checkout_param(in->effect_ref, kPoint, in->current_time,
                                                  in->time_step, in->time_scale, &point);
            seen.point_x = point.u.td.x_value;
            seen.point_y = point.u.td.y_value;
            err |= in->inter.checkin_param(in->effect_ref, &point);
            err |= in->inter.checkout_param(in->effect_ref, kTexture, in->current_time,
                                            in->time_step, in->time_scale, &texture);
            seen.texture_width = texture.u.ld.width;
            seen.texture_height = texture.u.ld.height;
            if (texture.u.ld.data != nullptr)
                seen.texture_last = reinterpret_cast<const PF_Pixel8*>(
                    static_cast<const uint8_t*>(static_cast<void*>(texture.u.ld.data)) +
                    (texture.u.ld.height - 1) * texture.u.ld.rowbytes)[texture.u.ld.width - 1];
            err |= in->inter.checkin_param(in->effect_ref, &texture);
            if (err != PF_Err_NONE) return err;
            auto* sr = static_cast<PF_SmartRenderExtra*>(extra);
            PF_EffectWorld *input = nullptr, *output = nullptr;
            if ((err = sr->cb->checkout_layer_pixels(in->effect_ref, 0, &input))) return err;
            if ((err = sr->cb->checkout_output(in->effect_ref, &output))) return err;
            seen.input = *input;
            return in->utils->copy(in->effect_ref, input, output, nullptr, nullptr);
        };
    }

    Seen seen;
};

}  // namespace

TEST(DownsampledImage, TakesEveryXthColumnOfEveryYthRow)
{
    const Image image = Coordinates(7, 11);
    const Image reduced = image.Downsampled({2, 3});
    ASSERT_EQ(reduced.width(), 3);    // 7 / 2, truncated
    ASSERT_EQ(reduced.height(), 3);   // 11 / 3
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(reduced.at<PF_Pixel8>(x, y).red, 2 * x);
            EXPECT_EQ(reduced.at<PF_Pixel8>(x, y).green, 3 * y);
        }
    // One number is both factors.
    EXPECT_EQ(image.Downsampled(3), image.Downsampled({3, 3}));
    EXPECT_EQ(image.Downsampled({1, 1}), image);
    // An axis thinner than its factor keeps a pixel; the other is reduced
    // as usual.
    const Image thin = Coordinates(1, 10).Downsampled({4, 2});
    ASSERT_EQ(thin.width(), 1);
    ASSERT_EQ(thin.height(), 5);
    EXPECT_EQ(thin.at<PF_Pixel8>(0, 4).green, 8);
    // A factor below one leaves its axis whole.
    const Image across = image.Downsampled({0, 2});
    EXPECT_EQ(across.width(), 7);
    EXPECT_EQ(across.height(), 5);
}

TEST_F(DownsampleAxesTest, EachAxisIsReducedByItsOwnFactor)
{
    fx().SetInputLayer(Coordinates(120, 90));
    fx().SetValue(kPoint, Value::Point(100, 60));
    fx().SetValue(kTexture, Value::Layer(Coordinates(30, 40)));
    Install();
    struct Case {
        Downsample factors;
        int width, height;   // of the layer as the render sees it
    } cases[] = {{{2, 3}, 60, 30}, {{3, 2}, 40, 45}, {{1, 4}, 120, 22}, {{5, 1}, 24, 90}, {2, 60, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.factors.x) + " x " + std::to_string(c.factors.y));
        Image out;
        ASSERT_EQ(fx().Render({.downsample = c.factors}, &out), PF_Err_NONE);
        EXPECT_EQ(seen.downsample_x.num, 1);
        EXPECT_EQ(seen.downsample_x.den, A_u_long(c.factors.x));
        EXPECT_EQ(seen.downsample_y.num, 1);
        EXPECT_EQ(seen.downsample_y.den, A_u_long(c.factors.y));
        EXPECT_EQ(seen.checkout.max_result_rect.right, c.width);
        EXPECT_EQ(seen.checkout.max_result_rect.bottom, c.height);
        EXPECT_EQ(seen.input.width, c.width);
        EXPECT_EQ(seen.input.height, c.height);
        // The point in pixels of the reduced layer, axis by axis.
        EXPECT_EQ(seen.point_x, A_long(65536.0 * 100 / c.factors.x + 0.5));
        EXPECT_EQ(seen.point_y, A_long(65536.0 * 60 / c.factors.y + 0.5));
        // A layer parameter is reduced alike.
        EXPECT_EQ(seen.texture_width, 30 / c.factors.x);
        EXPECT_EQ(seen.texture_height, 40 / c.factors.y);
        EXPECT_EQ(seen.texture_last.red, (30 / c.factors.x - 1) * c.factors.x);
        EXPECT_EQ(seen.texture_last.green, (40 / c.factors.y - 1) * c.factors.y);
        // The output holds the layer's pixel (x * fx, y * fy) at (x, y).
        ASSERT_EQ(out.width(), c.width);
        ASSERT_EQ(out.height(), c.height);
        for (int y = 0; y < c.height; y += 7)
            for (int x = 0; x < c.width; x += 5) {
                ASSERT_EQ(out.at<PF_Pixel8>(x, y).red, x * c.factors.x) << x << "," << y;
                ASSERT_EQ(out.at<PF_Pixel8>(x, y).green, y * c.factors.y) << x << "," << y;
            }
    }
    EXPECT_EQ(host().ProblemText(), "");
}

TEST_F(DownsampleAxesTest, AShapeLayersBoundsAreReducedAxisByAxis)
{
    fx().SetInputLayer(Image(100, 80, Depth::k8));
    fx().SetLayerObjectType(AEGP_ObjectType_VECTOR);
    fx().SetLayerBounds(PF_LRect{20, 20, 60, 40});
    Install();
    Image out;
    ASSERT_EQ(fx().Render({.downsample = {2, 4}}, &out), PF_Err_NONE);
    EXPECT_EQ(seen.checkout.result_rect.left, 10);
    EXPECT_EQ(seen.checkout.result_rect.top, 5);
    EXPECT_EQ(seen.checkout.result_rect.right, 30);
    EXPECT_EQ(seen.checkout.result_rect.bottom, 10);
    EXPECT_EQ(host().ProblemText(), "");
}
