// What the build put into a plug-in file, read from the file itself: the
// exported names and the property list resource, from an ELF shared object
// (section ".pipl") or a Windows DLL (resource "PIPL" 16000, language 1033).
#pragma once

#include <string>
#include <vector>

#if defined(_WIN32)
#include "pe_file.h"
#else
#include "elf_sections.h"
#endif

namespace Ombrix::testing {

inline std::vector<std::string> PluginFileExports(const std::string& path)
{
#if defined(_WIN32)
    return PeFile(path).ExportedNames();
#else
    return ElfFile(path).ExportedSymbols();
#endif
}

inline std::vector<uint8_t> PluginFileResource(const std::string& path)
{
#if defined(_WIN32)
    return PeFile(path).Resource(u"PIPL", 16000, 1033).value_or(std::vector<uint8_t>{});
#else
    return ReadElfSection(path, ".pipl");
#endif
}

}  // namespace Ombrix::testing
