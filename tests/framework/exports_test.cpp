#include <gtest/gtest.h>

#include <dlfcn.h>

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
        void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        const auto* info = static_cast<const PluginInfo*>(dlsym(library, "OPluginInfo"));
        ASSERT_NE(info, nullptr);
        EXPECT_NE(info->render_entry, nullptr);
        EXPECT_EQ(info->count == 0, info->table == nullptr) << file;
        EXPECT_EQ(info->reserved0, 0u);
        EXPECT_EQ(info->reserved1, 0u);
        EXPECT_EQ(info->reserved2, 0u);
        EXPECT_EQ(info->reserved3, 0u);
        EXPECT_EQ(info->reserved4, 0u);
        EXPECT_NE(dlsym(library, "EntryPointFunc"), nullptr);
        dlclose(library);
    }
}

}  // namespace
}  // namespace Ombrix
