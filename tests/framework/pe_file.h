// Reading the exports, imports, sections and resources of a built Windows
// plug-in (a PE32+ DLL) straight from its bytes, to check what the build
// put into it without asking the system's loader.
#pragma once

#include "binary_file.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Ombrix::testing {

// Reads the headers, sections, exports, imports and resources of a PE32+ image from the inherited
// bytes. Nothing is cached, so each accessor recomputes its offsets from the header, and Offset
// rescans the whole section table for every address it maps.
struct PeFile : BinaryFile {
    using BinaryFile::BinaryFile;

    // The DOS header's field at 0x3c (e_lfanew) holds the file offset of the PE signature, and
    // every other header position below is counted from it.
    size_t Header() const { return size_t(U(0x3c, 4)); }   // "PE\0\0"
    bool IsPe32PlusDll() const
    {
        // 0x40 bytes are the whole DOS header, so the 0x3c field lies inside the file before it is
        // read.
        if (bytes.size() < 0x40 || bytes[0] != 'M' || bytes[1] != 'Z') return false;
        const size_t pe = Header();
        // Counting from the signature, Machine is at +4, Characteristics (with the DLL bit) at +22
        // and the optional header's magic at +24. A 32-bit PE fails here, and the directory
        // offsets below hold only for PE32+.
        return U(pe, 4) == 0x4550 && U(pe + 4, 2) == 0x8664 /* x86-64 */ &&
               (U(pe + 22, 2) & 0x2000) != 0 /* DLL */ && U(pe + 24, 2) == 0x20b /* PE32+ */;
    }
    // The 4-byte signature plus the 20-byte COFF file header put the optional header 24 bytes past
    // the signature.
    size_t OptionalHeader() const { return Header() + 24; }
    // Data directory entry: 0 exports, 1 imports, 2 resources, 6 debug.
    std::pair<uint32_t, uint32_t> Directory(int index) const
    {
        // In a PE32+ optional header, NumberOfRvaAndSizes is at 108 and the (RVA, size) pairs
        // start at 112, 8 bytes each, so resources (index 2) are at 112 + 16 = 128.
        const size_t at = OptionalHeader() + 112 + 8 * size_t(index);
        // An index at or past the declared count gives {0, 0}, which callers read as no directory.
        // A negative index turns into a huge unsigned value and ends here too.
        if (uint64_t(index) >= U(OptionalHeader() + 108, 4)) return {0, 0};
        return {uint32_t(U(at, 4)), uint32_t(U(at + 4, 4))};
    }

    struct Section {
        std::string name;
        uint32_t address = 0, virtual_size = 0, raw_size = 0, raw_offset = 0;
    };
    std::vector<Section> Sections() const
    {
        const size_t pe = Header();
        // NumberOfSections is at signature +6 and SizeOfOptionalHeader at +20. The table starts
        // right after the optional header, whatever its size.
        const size_t count = size_t(U(pe + 6, 2));
        const size_t first = OptionalHeader() + size_t(U(pe + 20, 2));
        std::vector<Section> out;
        for (size_t i = 0; i < count; ++i) {
            const size_t at = first + 40 * i;
            Section s;
            // The 8-byte name is zero-padded but has no terminator when all 8 bytes are used,
            // hence the cap. bytes.at throws if the table runs past the file.
            for (size_t k = 0; k < 8 && bytes.at(at + k) != 0; ++k) s.name += char(bytes[at + k]);
            s.virtual_size = uint32_t(U(at + 8, 4));
            s.address = uint32_t(U(at + 12, 4));
            s.raw_size = uint32_t(U(at + 16, 4));
            s.raw_offset = uint32_t(U(at + 20, 4));
            out.push_back(s);
        }
        return out;
    }
    // File offset of a relative virtual address; throws when no section holds it.
    size_t Offset(uint64_t rva) const
    {
        // Only bytes present in the file count. A section at 0x1000 with raw size 0x200 and raw
        // offset 0x400 maps RVA 0x1010 to 0x410, but an RVA in its tail past 0x1200 throws.
        for (const Section& s : Sections())
            if (rva >= s.address && rva < uint64_t(s.address) + s.raw_size)
                return size_t(rva - s.address + s.raw_offset);
        throw std::out_of_range("address outside every section");
    }
    std::string CString(uint64_t rva) const
    {
        std::string s;
        // Reads up to the first zero byte; with none before the end of the file, bytes.at throws.
        for (size_t at = Offset(rva); bytes.at(at) != 0; ++at) s += char(bytes[at]);
        return s;
    }

    // Names in the export table.
    std::vector<std::string> ExportedNames() const
    {
        const auto [rva, size] = Directory(0);
        if (rva == 0) return {};
        const size_t dir = Offset(rva);
        // NumberOfNames at +24 and AddressOfNames (4-byte name RVAs) at +32, so exports by ordinal
        // alone are not listed.
        const size_t count = size_t(U(dir + 24, 4));
        const size_t names = Offset(U(dir + 32, 4));
        std::vector<std::string> out;
        for (size_t i = 0; i < count; ++i) out.push_back(CString(U(names + 4 * i, 4)));
        return out;
    }

    // Names of the DLLs the module imports from.
    std::vector<std::string> ImportedDlls() const
    {
        const auto [rva, size] = Directory(1);
        std::vector<std::string> out;
        if (rva == 0) return out;
        // Descriptors are 20 bytes with the Name RVA at +12. The walk stops at the first zero
        // name, which the all-zero terminator gives.
        for (size_t at = Offset(rva);; at += 20) {
            const uint64_t name = U(at + 12, 4);
            if (name == 0) break;
            out.push_back(CString(name));
        }
        return out;
    }

    // The bytes of the resource <type name>/<id>/<language>, if there is one.
    std::optional<std::vector<uint8_t>> Resource(const std::u16string& type, uint32_t id,
                                                 uint32_t language) const
    {
        const auto [rva, size] = Directory(2);
        if (rva == 0) return std::nullopt;
        const size_t base = Offset(rva);
        // Entries of a directory: (name offset | id, target), named ones first.
        auto find = [&](size_t dir, auto&& match) -> std::optional<uint32_t> {
            // Named and id entry counts (at +12 and +14) are summed, so one scan over the 8-byte
            // entries after the 16-byte header covers both kinds.
            const size_t entries = size_t(U(dir + 12, 2) + U(dir + 14, 2));
            for (size_t i = 0; i < entries; ++i) {
                const size_t e = dir + 16 + 8 * i;
                if (match(uint32_t(U(e, 4)))) return uint32_t(U(e + 4, 4));
            }
            return std::nullopt;
        };
        auto named = [&](uint32_t name) {
            // A set top bit marks a named entry whose low bits give, from the resource base, a
            // 2-byte length and that many UTF-16 units with no terminator. Id entries never match,
            // so only a named type such as "PIPL" is found.
            if ((name & 0x80000000u) == 0) return false;
            const size_t at = base + (name & 0x7fffffffu);
            const size_t length = size_t(U(at, 2));
            std::u16string text;
            for (size_t k = 0; k < length; ++k) text += char16_t(U(at + 2 + 2 * k, 2));
            return text == type;
        };
        const auto by_type = find(base, named);
        // Type and id entries must point to subdirectories (top bit set) and the language entry to
        // data (top bit clear); any other shape gives no resource.
        if (!by_type || (*by_type & 0x80000000u) == 0) return std::nullopt;
        // The whole entry word is compared, so a named entry with its top bit set can never equal
        // an id below 0x80000000.
        const auto by_id = find(base + (*by_type & 0x7fffffffu), [&](uint32_t n) { return n == id; });
        if (!by_id || (*by_id & 0x80000000u) == 0) return std::nullopt;
        const auto by_language =
            find(base + (*by_id & 0x7fffffffu), [&](uint32_t n) { return n == language; });
        if (!by_language || (*by_language & 0x80000000u) != 0) return std::nullopt;
        // The data entry holds an RVA, mapped through Offset unlike the tree's base-relative
        // offsets, and the size at +4.
        const size_t data = base + *by_language;
        const size_t at = Offset(U(data, 4));
        const size_t length = size_t(U(data + 4, 4));
        // Data running past the end of the file gives no resource rather than a short copy.
        if (at + length > bytes.size()) return std::nullopt;
        return std::vector<uint8_t>(bytes.begin() + long(at), bytes.begin() + long(at + length));
    }
};

}  // namespace Ombrix::testing
