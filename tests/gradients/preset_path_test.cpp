#include <gtest/gtest.h>

#include "framework/files/file_exists.h"
#include "framework/files/preset_file_cache.h"
#include "framework/files/utf.h"
#include "temp_dir.h"

namespace Ombrix {
namespace {

using test::CurrentFolder;
using test::TempDir;

TEST(FileExists, OnlyRegularReadableFiles)
{
    TempDir dir;
    const std::string file = dir.Text() + "/a.grd";
    TempDir::WriteFile(file, "x");
    std::filesystem::create_directory(dir.Path() / "folder.grd");

    EXPECT_TRUE(FileExists(Utf8ToUtf16(file)));
    EXPECT_FALSE(FileExists(Utf8ToUtf16(dir.Text() + "/folder.grd")));
    EXPECT_FALSE(FileExists(Utf8ToUtf16(dir.Text())));
    EXPECT_FALSE(FileExists(Utf8ToUtf16(dir.Text() + "/missing.grd")));
    EXPECT_FALSE(FileExists(u""));
    EXPECT_FALSE(FileExists(std::u16string{0xD800, u'x'}));   // lone surrogate names nothing
}

TEST(FileExists, NonAsciiNames)
{
    TempDir dir;
    const std::string file = dir.Text() + "/d\xC3\xA9grad\xC3\xA9 \xF0\x9F\x98\x80.grd";
    TempDir::WriteFile(file, "x");
    EXPECT_TRUE(FileExists(Utf8ToUtf16(file)));
}

TEST(ResolvePresetPath, PathAsGivenWins)
{
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "jobs");
    const std::string project = dir.Text() + "/jobs/proj.aep";
    TempDir::WriteFile(dir.Text() + "/a.grd", "x");
    TempDir::WriteFile(dir.Text() + "/jobs\\a.grd", "x");   // a rival beside the project
    CurrentFolder cwd(dir.Path());

    EXPECT_EQ(ResolvePresetPath(project, "a.grd"), u"a.grd");
    const std::string absolute = dir.Text() + "/a.grd";
    EXPECT_EQ(ResolvePresetPath(project, absolute), Utf8ToUtf16(absolute));
    EXPECT_EQ(ResolvePresetPath("", absolute), Utf8ToUtf16(absolute));
}

TEST(ResolvePresetPath, RelativePathBesideProjectJoinsWithBackslash)
{
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "jobs");
    // The joined path is folder + "\" + path; the backslash reaches the file
    // system as its separator, so the file lives in the project's folder.
    const std::string joined = dir.Text() + "/jobs\\a.grd";
    TempDir::WriteFile(dir.Text() + "/jobs/a.grd", "x");
    CurrentFolder cwd(dir.Path());   // a.grd is not in the current folder

    EXPECT_EQ(ResolvePresetPath(dir.Text() + "/jobs/proj.aep", "a.grd"), Utf8ToUtf16(joined));
    // The folder ends at the last separator of either kind.
    const std::string mixed = dir.Text() + "/p\\q\\a.grd";
    std::filesystem::create_directories(dir.Path() / "p" / "q");
    TempDir::WriteFile(dir.Text() + "/p/q/a.grd", "x");
    EXPECT_EQ(ResolvePresetPath(dir.Text() + "/p\\q\\proj.aep", "a.grd"), Utf8ToUtf16(mixed));
    // Without a project only the path as given is tried.
    EXPECT_EQ(ResolvePresetPath("", "a.grd"), u"");
}

TEST(ResolvePresetPath, RelativePathInCurrentFolder)
{
    TempDir dir;
    TempDir::WriteFile(dir.Text() + "/a.grd", "x");
    CurrentFolder cwd(dir.Path());
    EXPECT_EQ(ResolvePresetPath("/nowhere/proj.aep", "a.grd"), u"a.grd");
}

TEST(ResolvePresetPath, ProjectPathWithoutSeparatorIsTheFolder)
{
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "proj.aep");
    TempDir::WriteFile(dir.Text() + "/proj.aep/a.grd", "x");
    CurrentFolder cwd(dir.Path());
    EXPECT_EQ(ResolvePresetPath("proj.aep", "a.grd"), u"proj.aep\\a.grd");
}

TEST(ResolvePresetPath, NothingResolves)
{
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "jobs");
    std::filesystem::create_directory(dir.Path() / "jobs" / "b.grd");   // a folder, not a file
    const std::string project = dir.Text() + "/jobs/proj.aep";

    EXPECT_EQ(ResolvePresetPath(project, ""), u"");
    EXPECT_EQ(ResolvePresetPath(project, dir.Text() + "/missing.grd"), u"");
    EXPECT_EQ(ResolvePresetPath(project, "b.grd"), u"");
    EXPECT_EQ(ResolvePresetPath(project, "\xC3"), u"");          // path not UTF-8
    TempDir::WriteFile(dir.Text() + "/jobs/c.grd", "x");
    EXPECT_EQ(ResolvePresetPath(dir.Text() + "/jobs/\xFF.aep", "c.grd"), u"");   // project not UTF-8
}

}  // namespace
}  // namespace Ombrix
