/*
 * Checks each plug-in file named by OMBRIX_PLUGIN_FILES from the outside. The first two tests
 * check that its only exported names are the entry point and the info record, and that the record
 * is already filled once the library is loaded. On Windows the remaining tests check that the file
 * is a PE32+ DLL that imports only a fixed set of system DLLs. In release builds they also check
 * that it holds no debug directory or debug sections. Every test loops over the same list and tags
 * each failure with the file name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "framework/params/params.h"
#include "hostemu/library.h"
#include "plugin_file.h"

namespace Ombrix {
namespace {

TEST(PluginExports, ExactlyTheEntryPointAndTheInfoRecord)
{
    // The build macro expands into this array's initializer, so the loop visits every listed
    // plug-in file.
    const std::string files[] = {OMBRIX_PLUGIN_FILES};
    for (const std::string& file : files) {
        std::vector<std::string> exported = testing::PluginFileExports(file);
        // The order of the export list is not relied on; after sorting, the comparison works
        // because the expected vector is already in byte order ('E' sorts before 'O').
        std::sort(exported.begin(), exported.end());
        EXPECT_EQ(exported, (std::vector<std::string>{"EntryPointFunc", "OPluginInfo"})) << file;
    }
}

TEST(PluginExports, InfoRecordIsFilledAtLoad)
{
    const std::string files[] = {OMBRIX_PLUGIN_FILES};
    for (const std::string& file : files) {
        void* library = hostemu::OpenLibrary(file.c_str(), nullptr);
        ASSERT_NE(library, nullptr);
        // Nothing in the plug-in is called before these reads, so the record's values must already
        // be in place once the library is loaded.
        const auto* info = static_cast<const PluginInfo*>(hostemu::LibrarySymbol(library, "OPluginInfo"));
        ASSERT_NE(info, nullptr);
        EXPECT_NE(info->render_entry, nullptr);
        // The count and the table must agree: a count of 0 goes with a null table, and any other
        // count with a non-null one. A count of 3 with a null table fails.
        EXPECT_EQ(info->count == 0, info->table == nullptr) << file;
        // All five reserved fields must read as zero.
        EXPECT_EQ(info->reserved0, 0u);
        EXPECT_EQ(info->reserved1, 0u);
        EXPECT_EQ(info->reserved2, 0u);
        EXPECT_EQ(info->reserved3, 0u);
        EXPECT_EQ(info->reserved4, 0u);
        EXPECT_NE(hostemu::LibrarySymbol(library, "EntryPointFunc"), nullptr);
        // Each library is closed before the next file is opened, so no loaded image carries over
        // between iterations.
        hostemu::CloseLibrary(library);
    }
}

#if defined(_WIN32)
// What the host application needs of a Windows plug-in file, and what a user
// must be able to copy alone into its plug-ins folder.
TEST(PluginFiles, Are64BitDlls)
{
    const std::string files[] = {OMBRIX_PLUGIN_FILES};
    for (const std::string& file : files) EXPECT_TRUE(testing::PeFile(file).IsPe32PlusDll()) << file;
}

TEST(PluginFiles, ImportFromSystemDllsOnly)
{
    // The C and C++ runtimes are linked in: no MinGW DLL may be needed.
    const std::vector<std::string> system = {"kernel32.dll", "msvcrt.dll", "user32.dll",
                                             "advapi32.dll", "ntdll.dll", "shell32.dll",
                                             "ole32.dll"};
    const std::string files[] = {OMBRIX_PLUGIN_FILES};
    for (const std::string& file : files) {
        const std::vector<std::string> dlls = testing::PeFile(file).ImportedDlls();
        // Without this check, an empty import list would let the inner loop pass without checking
        // anything.
        EXPECT_FALSE(dlls.empty()) << file;
        for (std::string dll : dlls) {
            // Windows DLL names are case-insensitive and import tables may hold names such as
            // "KERNEL32.dll", so each name is lowercased before it is matched against the
            // all-lowercase list. The unsigned char parameter keeps std::tolower defined for bytes
            // above 127.
            std::transform(dll.begin(), dll.end(), dll.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            EXPECT_NE(std::find(system.begin(), system.end(), dll), system.end())
                << file << " imports " << dll;
        }
    }
}

#if defined(NDEBUG)   // debug builds keep their symbols on purpose
TEST(PluginFiles, CarryNoDebugInformation)
{
    const std::string files[] = {OMBRIX_PLUGIN_FILES};
    for (const std::string& file : files) {
        const testing::PeFile pe(file);
        // Index 6 among the PE data directories is the debug directory, and the second value of
        // its pair must be zero.
        EXPECT_EQ(pe.Directory(6).second, 0u) << file;
        for (const testing::PeFile::Section& s : pe.Sections()) {
            // Long section names (".debug_info" and the like) are stored as "/<offset>".
            EXPECT_NE(s.name.rfind(".debug", 0), 0u) << file << " " << s.name;
            // This rejects every section whose name begins with "/", not just debug ones. A long
            // name such as ".debug_info" would only show up in that form.
            EXPECT_NE(s.name.rfind("/", 0), 0u) << file << " " << s.name;
        }
    }
}
#endif
#endif

}  // namespace
}  // namespace Ombrix
