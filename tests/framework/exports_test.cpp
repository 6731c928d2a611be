#include <gtest/gtest.h>

#include "hostemu/library.h"

#include <algorithm>

#include "elf_sections.h"
#include "framework/params.h"

namespace Ombrix {
namespace {

TEST(PluginExports, ExactlyTheEntryPointAndTheInfoRecord)
{
    const std::string files[] = {OMBRIX_PLUGIN_FILES};
    for (const std::string& file : files) {
        std::vector<std::string> exported = testing::ElfFile(file).ExportedSymbols();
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
        const auto* info = static_cast<const PluginInfo*>(hostemu::LibrarySymbol(library, "OPluginInfo"));
        ASSERT_NE(info, nullptr);
        EXPECT_NE(info->render_entry, nullptr);
        EXPECT_EQ(info->count == 0, info->table == nullptr) << file;
        EXPECT_EQ(info->reserved0, 0u);
        EXPECT_EQ(info->reserved1, 0u);
        EXPECT_EQ(info->reserved2, 0u);
        EXPECT_EQ(info->reserved3, 0u);
        EXPECT_EQ(info->reserved4, 0u);
        EXPECT_NE(hostemu::LibrarySymbol(library, "EntryPointFunc"), nullptr);
        hostemu::CloseLibrary(library);
    }
}

}  // namespace
}  // namespace Ombrix
