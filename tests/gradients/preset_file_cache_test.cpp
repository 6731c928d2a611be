/*
 * Tests PresetFileCache with CountingFile, a preset file type that loads in its constructor: the
 * file's text is a count n, and its items are shared ints 0 to n−1. Get(project, path, index)
 * loads a path string the first time it is asked for, keeps that entry, even a failed one, until
 * Clear, and returns an item by index modulo the item count. The static counter shows how many
 * loads happened. The fixture resets that counter in SetUp and writes files into a TempDir owned
 * by each test.
 */
#include "framework/files/preset_file_cache.h"

#include <atomic>
#include <climits>
#include <fstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/files/file_exists.h"
#include "temp_dir.h"

namespace Ombrix {
namespace {

using test::TempDir;

// A preset file whose text is the number of items it holds; item i is i.
// Counts its loads.
struct CountingFile : PresetFile<int> {
    // Atomic because ConcurrentRendersShareOneLoad may construct files from several threads.
    static std::atomic<int> loads;

    explicit CountingFile(std::u16string resolved) : PresetFile<int>(std::move(resolved))
    {
        ++loads;
        std::ifstream in(FileSystemPath(path));
        int count = 0;
        // A file whose text does not start with an integer sets message and returns before loaded
        // is set, leaving no items.
        if (!(in >> count)) {
            message = "bad";
            return;
        }
        // For example, text "3" gives items 0, 1 and 2; a negative count leaves no items but still
        // marks the file loaded.
        for (int i = 0; i < count; ++i) items.push_back(std::make_shared<const int>(i));
        loaded = true;
    }
};
std::atomic<int> CountingFile::loads{0};

class PresetFileCacheTest : public ::testing::Test {
protected:
    // Loads are counted per test, so the static is reset before each one.
    void SetUp() override { CountingFile::loads = 0; }

    std::string Write(const std::string& name, const std::string& contents)
    {
        const std::string path = dir.Text() + "/" + name;
        TempDir::WriteFile(path, contents);
        return path;
    }

    TempDir dir;
    PresetFileCache<CountingFile> cache;
};

TEST_F(PresetFileCacheTest, LoadsEachPathOnce)
{
    const std::string path = Write("three.grd", "3");
    for (int i = 0; i < 4; ++i) {
        const auto item = cache.Get("", path, i);
        ASSERT_TRUE(item);
        // Index 3 wraps to item 0.
        EXPECT_EQ(*item, i % 3);
    }
    EXPECT_EQ(CountingFile::loads, 1);
}

TEST_F(PresetFileCacheTest, IndexIsTakenModuloWithSignExtension)
{
    const std::string path = Write("three.grd", "3");
    const struct {
        int32_t index;
        int expected;
    } cases[] = {{0, 0}, {2, 2}, {7, 1}, {-1, 0}, {-2, 2}, {INT32_MIN, 2}, {INT32_MAX, 1}, {10000, 1}};
    for (const auto& c : cases) {
        const auto item = cache.Get("", path, c.index);
        ASSERT_TRUE(item);
        EXPECT_EQ(*item, c.expected) << "index " << c.index;
    }
}

TEST_F(PresetFileCacheTest, FileWithoutItemsIsKeptUntilClear)
{
    const std::string path = Write("broken.grd", "junk");
    EXPECT_FALSE(cache.Get("", path, 0));
    // The failed load is cached: the second Get finds the same empty entry without loading again.
    EXPECT_FALSE(cache.Get("", path, -5));
    EXPECT_EQ(CountingFile::loads, 1);

    Write("broken.grd", "2");   // repaired on disk: not seen until the cache is emptied
    EXPECT_FALSE(cache.Get("", path, 1));
    EXPECT_EQ(CountingFile::loads, 1);

    // Clear drops every entry, so the next Get loads the repaired file.
    cache.Clear();
    const auto item = cache.Get("", path, 1);
    ASSERT_TRUE(item);
    EXPECT_EQ(*item, 1);
    EXPECT_EQ(CountingFile::loads, 2);
}

TEST_F(PresetFileCacheTest, UnresolvedPathMakesNoEntry)
{
    const std::string path = dir.Text() + "/later.grd";
    // An empty path and a path to a file not yet written both return null without constructing a
    // file.
    EXPECT_FALSE(cache.Get("", "", 0));
    EXPECT_FALSE(cache.Get("", path, 0));
    EXPECT_EQ(CountingFile::loads, 0);

    Write("later.grd", "1");
    // Because no entry was made, the file written afterwards is found and loaded.
    EXPECT_TRUE(cache.Get("", path, 0));
    EXPECT_EQ(CountingFile::loads, 1);
}

TEST_F(PresetFileCacheTest, ItemsOutliveClearAndTheCache)
{
    const std::string path = Write("two.grd", "2");
    std::shared_ptr<const int> held;
    {
        PresetFileCache<CountingFile> local;
        held = local.Get("", path, 1);
        // The held pointer shares ownership of the item, so it stays valid after Clear and after
        // the cache itself is destroyed.
        local.Clear();
        ASSERT_TRUE(held);
        EXPECT_EQ(*held, 1);
    }
    EXPECT_EQ(*held, 1);
}

TEST_F(PresetFileCacheTest, TwoSpellingsAreTwoEntries)
{
    const std::string path = Write("x.grd", "1");
    // The same file under another spelling is a separate key, so it loads again; the third Get
    // reuses the first entry.
    const std::string other = dir.Text() + "/./x.grd";
    EXPECT_TRUE(cache.Get("", path, 0));
    EXPECT_TRUE(cache.Get("", other, 0));
    EXPECT_TRUE(cache.Get("", path, 0));
    EXPECT_EQ(CountingFile::loads, 2);
}

TEST_F(PresetFileCacheTest, ConcurrentRendersShareOneLoad)
{
    const std::string path = Write("shared.grd", "5");
    std::vector<std::thread> threads;
    std::atomic<int> found{0};
    for (int t = 0; t < 8; ++t) {
        // Eight threads each ask 20 times with indexes t+i, always valid modulo 5, so all 160 Gets
        // must succeed. Thread 0 clears once at i = 10, which allows one more load, hence 1 to 2
        // loads in total.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                if (cache.Get("", path, t + i)) ++found;
                if (t == 0 && i == 10) cache.Clear();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(found, 160);
    EXPECT_LE(CountingFile::loads, 2);
    EXPECT_GE(CountingFile::loads, 1);
}

}  // namespace
}  // namespace Ombrix
