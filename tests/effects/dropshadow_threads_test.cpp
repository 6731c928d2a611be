// OmbrixDropShadow rendered again and again while the host's thread count
// changes between renders: every render completes, every frame equals the
// first (the stripes differ with the thread count, the pixels must not),
// and nothing is left behind. A watchdog turns a hang into a failure.
#include <chrono>

#include "dropshadow_fixture.h"
#include "watchdog.h"

namespace dropshadow_test {
namespace {

class DropShadowThreadsTest : public DropShadowHostTest {};

// A block whose alpha falls from left to right, so that the translucent
// criteria differ from pixel to pixel.
Image FadingBlock(Depth depth)
{
    Image image(40, 32, depth);
    for (int y = 6; y < 22; ++y)
        for (int x = 8; x < 30; ++x) image.Set(x, y, {0.2f, 0.6f, 1, 1 - float(x - 8) / 24});
    return image;
}

// The soft shadow runs the blur's passes and the translucent mode the
// neighbourhood maximum's, each as several iterations over the host's
// threads, as many as it has.
TEST_F(DropShadowThreadsTest, FramesStayEqualWhileTheThreadCountChangesBetweenRenders)
{
    struct Setup {
        const char* name;
        Depth depth;
        double mode;
        double softness;
    };
    const Setup setups[] = {{"normal, soft, 8-bit", Depth::k8, 1, 6},
                            {"translucent by neighbours, soft, 8-bit", Depth::k8, 2, 3},
                            {"normal, soft, float", Depth::k32, 1, 4}};
    const int thread_counts[] = {1, 2, 3, 8};
    constexpr int kRenders = 100;   // per setup

    Watchdog watchdog(std::chrono::seconds(120));
    for (const Setup& s : setups) {
        SCOPED_TRACE(s.name);
        fx().SetInputLayer(FadingBlock(s.depth));
        Set(kMode, s.mode);
        Set(kTranslucentMode, 1);
        Set(kNeighbor, 4);
        Set(kDirection, 135);
        Set(kDistance, 5);
        Set(kSoftness, s.softness);
        host.SetThreadCount(1);
        hostemu::RenderSettings settings;
        settings.depth = s.depth;
        const Image first = Render(settings);
        ASSERT_EQ(first.width(), 40);
        for (int i = 0; i < kRenders; ++i) {
            const int threads = thread_counts[i % 4];
            host.SetThreadCount(threads);
            const Image frame = Render(settings);
            ASSERT_TRUE(frame == first) << "render " << i << " with " << threads << " threads";
            ASSERT_EQ(host.ProblemText(), "") << "render " << i;
        }
    }
}

}  // namespace
}  // namespace dropshadow_test
