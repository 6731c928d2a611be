// OmbrixStroke's exported render entry driven as an outside reader of
// OPluginInfo drives it, with the test flag: in place of the file-path
// parameter it reads C:\test\default.grd through a cache of its own. And
// layer parameters checked out during a render at times other than the
// render's.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/params/params.h"
#include "gradients/grd_builder.h"
#include "gradients/temp_dir.h"
#include "hostemu/library.h"
#include "stroke_e2e_host.h"

namespace Ombrix::Stroke::E2e {
namespace {

namespace fs = std::filesystem;

class StrokeEntryTest : public StrokeHostTest {
protected:
    void SetUp() override
    {
        StrokeHostTest::SetUp();
        // The module the host loaded: its exported record.
        module = hostemu::OpenLibrary(OMBRIX_STROKE_PLUGIN, nullptr);
        ASSERT_NE(module, nullptr);
        info = static_cast<const PluginInfo*>(hostemu::LibrarySymbol(module, "OPluginInfo"));
        ASSERT_NE(info, nullptr);
        ASSERT_NE(info->render_entry, nullptr);
        fx().SetInputLayer(layer);
        Set(kRecMode, 1);
        Set(kRecSize, 6);
        Set(kRecColorType, 4);
    }
    void TearDown() override
    {
        if (module != nullptr) hostemu::CloseLibrary(module);
        StrokeHostTest::TearDown();
    }

    // A render whose smart render calls the exported render entry with the
    // records made from the pre-render snapshot, as the plug-in's own smart
    // render does, and the test flag given.
    Image RenderThroughEntry(bool test_flag)
    {
        RenderSettings settings;
        settings.smart_render = [&](PF_InData* in, PF_OutData* out, PF_SmartRenderExtra* extra) {
            const auto* slots = static_cast<const ParamSlot*>(extra->input->pre_render_data);
            if (slots == nullptr) return PF_Err(PF_Err_BAD_CALLBACK_PARAM);
            std::vector<ParamValue> records(info->count);
            for (uint32_t k = 0; k < info->count; ++k)
                records[k] = ParamValue{info->table[k].host_index, info->table[k].kind, slots[k]};
            return info->render_entry(host.registered_id(), in, out, extra, records.data(),
                                      test_flag);
        };
        return Render(settings);
    }

    const Image layer = Block(40, 30, 12, 8, 28, 22, kBlue);
    void* module = nullptr;
    const PluginInfo* info = nullptr;
};

// The same records without the test flag render what the host's own road
// renders.
TEST_F(StrokeEntryTest, WithoutTheTestFlagTheEntryRendersTheRoadsPicture)
{
    const test::TempDir dir;
    const std::string grd = dir.Text() + "/black-to-white.grd";
    test::TempDir::WriteFile(grd, test::GrdBuilder().FileStart(1).SimpleGradient("B-W").Bytes());
    SetPath(grd);
    const Image road = Render();
    EXPECT_FALSE(road == layer);
    EXPECT_TRUE(RenderThroughEntry(false) == road);
}

// The test flag reads C:\test\default.grd (on Linux a relative path: the
// backslashes become the file system's separators), whatever the file-path
// parameter says; without that file it draws no stroke and fails nothing,
// and the plug-in's shared cache keeps what it holds.
TEST_F(StrokeEntryTest, TestFlagReadsTheTestGradientThroughItsOwnCache)
{
    const fs::path previous = fs::current_path();
    const fs::path dir = fs::temp_directory_path() /
                         ("ombrix_stroke_entry_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);

    // A gradient the stroke draws, and a file that holds none.
    const fs::path drawable = dir / "drawable.grd";
    const fs::path undrawable = dir / "undrawable.grd";
    test::TempDir::WriteFile(drawable.string(),
                             test::GrdBuilder().FileStart(1).SimpleGradient("B-W").Bytes());
    test::TempDir::WriteFile(undrawable.string(), test::GrdBuilder().FileStart(0).Bytes());
    // The contents alone: a copied read-only flag would keep Windows from
    // replacing the file.
    const auto put = [](const fs::path& from, const fs::path& to) {
        std::ifstream in(from, std::ios::binary);
        std::ofstream(to, std::ios::binary | std::ios::trunc) << in.rdbuf();
    };

    // A file the shared cache has read keeps drawing after it changes on
    // disk.
    const fs::path shared = dir / "shared.grd";
    put(drawable, shared);
    SetPath(shared.string());
    const Image with_file = Render();
    EXPECT_FALSE(with_file == layer);
    put(undrawable, shared);
    EXPECT_TRUE(Render() == with_file);

    // No C:\test\default.grd: no stroke, no error, whatever the index.
    EXPECT_TRUE(RenderThroughEntry(true) == layer);
    Set(kRecGrdIndex, 3);
    EXPECT_TRUE(RenderThroughEntry(true) == layer);
    // The shared cache still holds the file as it read it.
    EXPECT_TRUE(Render() == with_file);

    // With the file in place the test road draws it, read anew each time:
    // changed on disk, the change shows at once.
#if defined(_WIN32)
    // There it names drive C itself (under Wine, inside Wine's prefix).
    const fs::path test_file = "C:\\test\\default.grd";
    const bool made_test_folder = fs::create_directories(test_file.parent_path());
#else
    const fs::path test_file = dir / "C:" / "test" / "default.grd";
    fs::create_directories(test_file.parent_path());
#endif
    put(drawable, test_file);
    SetPath("");
    EXPECT_TRUE(RenderThroughEntry(true) == with_file);
    put(undrawable, test_file);
    EXPECT_TRUE(RenderThroughEntry(true) == layer);
    put(drawable, test_file);
    EXPECT_TRUE(RenderThroughEntry(true) == with_file);

    // The options button empties the shared cache: the changed file shows.
    SetPath(shared.string());
    EXPECT_EQ(fx().DoDialog(), PF_Err_NONE);
    EXPECT_TRUE(Render() == layer);

    // The test flag changes nothing but the gradient file.
    Set(kRecColorType, 1);
    EXPECT_TRUE(RenderThroughEntry(true) == Render());

    fs::current_path(previous);
    fs::remove_all(dir);
#if defined(_WIN32)
    fs::remove(test_file);
    if (made_test_folder) fs::remove(test_file.parent_path());
#endif
}

// A layer parameter checked out during a render at any time gives the image
// in force then: before the first keyframe the first one, each held until
// the next; the effect's own layer at every time; no layer as no pixels.
TEST_F(StrokeEntryTest, LayerParametersCheckOutAtAnyTime)
{
    const Image green = Filled(8, 6, FloatPixel{1, 0, 1, 0});
    const Image blue = Filled(5, 7, FloatPixel{1, 0, 0, 1});
    Key(kRecTexture, 1, Value::Layer(green));
    Key(kRecTexture, 3, Value::Layer(blue));

    struct Seen {
        int index;
        double seconds;
        int width = 0, height = 0;
        PF_Pixel8 first{};
        PF_Err err = PF_Err_NONE;
    };
    std::vector<Seen> seen = {
        {HostIndex(kRecTexture), 0},   {HostIndex(kRecTexture), 1},   {HostIndex(kRecTexture), 2.5},
        {HostIndex(kRecTexture), 3},   {HostIndex(kRecTexture), 100}, {HostIndex(kRecTexture), -5},
        {0, 7},                        {HostIndex(kRecAltSource), 2},
    };
    RenderSettings settings;
    settings.time = 2;
    settings.smart_render = [&](PF_InData* in, PF_OutData*, PF_SmartRenderExtra*) {
        for (Seen& s : seen) {
            PF_ParamDef def{};
            const A_long when = A_long(s.seconds * in->time_scale);
            s.err = in->inter.checkout_param(in->effect_ref, s.index, when, in->time_step,
                                             in->time_scale, &def);
            if (s.err != PF_Err_NONE) continue;
            s.width = def.u.ld.width;
            s.height = def.u.ld.height;
            if (def.u.ld.data != nullptr) s.first = *static_cast<const PF_Pixel8*>(def.u.ld.data);
            in->inter.checkin_param(in->effect_ref, &def);
        }
        return PF_Err(PF_Err_NONE);
    };
    Render(settings);

    const int expected_width[] = {8, 8, 8, 5, 5, 8, 40, 0};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const Seen& s = seen[i];
        EXPECT_EQ(s.err, PF_Err_NONE) << i;
        EXPECT_EQ(s.width, expected_width[i]) << "parameter " << s.index << " at " << s.seconds;
        if (s.width == 8) {
            EXPECT_EQ(s.first.green, 255) << s.seconds;
        }
        if (s.width == 5) {
            EXPECT_EQ(s.first.blue, 255) << s.seconds;
        }
    }
}

}  // namespace
}  // namespace Ombrix::Stroke::E2e
