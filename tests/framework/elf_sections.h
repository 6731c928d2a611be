// Reading sections and exported symbols of a built plug-in (64-bit
// little-endian ELF), to check what the build put into it.
#pragma once

#include "binary_file.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Ombrix::testing {

struct ElfFile : BinaryFile {
    using BinaryFile::BinaryFile;

    struct Section {
        std::string name;
        uint64_t offset = 0, size = 0;
    };
    std::vector<Section> Sections() const
    {
        std::vector<Section> out;
        // Headers are read as 64-bit little-endian ELF; a file shorter than the 64-byte ELF header
        // yields no sections.
        if (bytes.size() < 64) return out;
        const uint64_t shoff = U(0x28, 8);
        const uint64_t entsize = U(0x3a, 2), count = U(0x3c, 2), names = U(0x3e, 2);
        const uint64_t strtab = U(shoff + names * entsize + 0x18, 8);
        for (uint64_t i = 0; i < count; ++i) {
            const size_t sh = size_t(shoff + i * entsize);
            Section s;
            // sh_name is the first 4 bytes of each header, an offset into the name table. bytes.at
            // throws when that offset lies past the file.
            s.name = reinterpret_cast<const char*>(&bytes.at(strtab + U(sh, 4)));
            s.offset = U(sh + 0x18, 8);
            s.size = U(sh + 0x20, 8);
            out.push_back(s);
        }
        return out;
    }
    std::vector<uint8_t> SectionBytes(const std::string& name) const
    {
        // The first section with that name is returned; an unknown name gives an empty vector.
        for (const Section& s : Sections())
            if (s.name == name)
                return std::vector<uint8_t>(bytes.begin() + long(s.offset),
                                            bytes.begin() + long(s.offset + s.size));
        return {};
    }
    // Names of the defined global and weak symbols of the dynamic table.
    std::vector<std::string> ExportedSymbols() const
    {
        const std::vector<uint8_t> symbols = SectionBytes(".dynsym");
        const std::vector<uint8_t> names = SectionBytes(".dynstr");
        std::vector<std::string> out;
        // Elf64_Sym entries are 24 bytes long, and starting at 24 skips the null symbol at index
        // 0.
        for (size_t at = 24; at + 24 <= symbols.size(); at += 24) {
            const uint32_t name = uint32_t(symbols[at]) | uint32_t(symbols[at + 1]) << 8 |
                                  uint32_t(symbols[at + 2]) << 16 | uint32_t(symbols[at + 3]) << 24;
            const uint8_t binding = symbols[at + 4] >> 4;
            const uint16_t section = uint16_t(symbols[at + 6] | symbols[at + 7] << 8);
            // st_shndx 0 marks an undefined, imported symbol. Binding 1 is global and 2 is weak.
            if (section == 0 || (binding != 1 && binding != 2)) continue;
            out.emplace_back(reinterpret_cast<const char*>(&names.at(name)));
        }
        return out;
    }
};

inline std::vector<uint8_t> ReadElfSection(const std::string& path, const std::string& name)
{
    // The whole file is read again on every call.
    return ElfFile(path).SectionBytes(name);
}

}  // namespace Ombrix::testing
