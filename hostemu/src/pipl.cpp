/*
 * Reads and writes the binary plug-in property list and finds it inside a 64-bit ELF file.
 * ParsePipl reads a 10-byte little-endian header (16-bit 1, 32-bit 0, 32-bit count) and then
 * records of vendor, key, an unread word, length and data padded to 4 bytes. It then requires an
 * effect kind, a name, an x86-64 entry point, versions 2.0 and 13.1 and both flag words. BuildPipl
 * writes the same layout, writing zero into the unread word. ReadPiplSection reads only the ELF
 * header, the section header table, the section names and the .pipl section itself.
 */
#include "hostemu/pipl.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace hostemu {

namespace {

// All multi-byte fields are little-endian, in both the list and the ELF file.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint64_t Get64(const uint8_t* p) { return uint64_t(Get32(p)) | (uint64_t(Get32(p + 4)) << 32); }

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Turns a four-character code into text, high byte first, showing non-printable bytes as '?'; it
// is used only for keys in messages.
std::string CodeText(uint32_t code)
{
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = char(code >> shift);
        s += (c >= 32 && c < 127) ? c : '?';
    }
    return s;
}

bool Fail(std::string* error, const std::string& text)
{
    if (error) *error = "plug-in property list: " + text;
    return false;
}

// The first byte is the length: {3, 'a', 'b', 'c'} gives "abc", and a length past the data fails.
bool PascalString(const PiplProperty& p, std::string* out)
{
    if (p.data.empty() || size_t(p.data[0]) + 1 > p.data.size()) return false;
    out->assign(reinterpret_cast<const char*>(p.data.data() + 1), p.data[0]);
    return true;
}

}  // namespace

bool ParsePipl(const uint8_t* bytes, size_t size, PiplInfo* info, std::string* error)
{
    *info = PiplInfo{};
    if (bytes == nullptr || size < 10) return Fail(error, "shorter than its header");
    if (Get16(bytes) != 1 || Get32(bytes + 2) != 0) return Fail(error, "bad header");
    const uint32_t count = Get32(bytes + 6);
    size_t pos = 10;
    for (uint32_t i = 0; i < count; ++i) {
        // pos never passes size, because every advance is checked first, so size - pos cannot
        // wrap.
        if (size - pos < 16) return Fail(error, "property " + std::to_string(i + 1) + " truncated");
        PiplProperty p;
        p.vendor = Get32(bytes + pos);
        p.key = Get32(bytes + pos + 4);
        // The word at pos + 8 is skipped.
        const uint32_t length = Get32(bytes + pos + 12);
        pos += 16;
        // Rounds up to a multiple of 4, so a length of 5 occupies 8 bytes while data keeps 5.
        const uint64_t padded = (uint64_t(length) + 3) & ~uint64_t(3);
        if (padded > size - pos)
            return Fail(error, "property '" + CodeText(p.key) + "' runs past the end");
        p.data.assign(bytes + pos, bytes + pos + length);
        pos += size_t(padded);
        info->properties.push_back(std::move(p));
    }
    // A section may be padded to its alignment with zeros; anything else
    // after the last property means the count is wrong.
    for (size_t k = pos; k < size; ++k)
        if (bytes[k] != 0 || size - pos >= 16) return Fail(error, "bytes after the last property");

    // A key that repeats overwrites the earlier value; these flags only record that each required
    // key was seen.
    bool have_kind = false, have_entry = false, have_pvr = false, have_svr = false;
    bool have_glo = false, have_gl2 = false, have_name = false;
    for (const PiplProperty& p : info->properties) {
        const std::string key = CodeText(p.key);
        // Returns false after Fail has set the message, so callers return at once.
        auto need = [&](size_t n) {
            return p.data.size() >= n ? true : Fail(error, "property '" + key + "' too short");
        };
        // Every property must carry the 8BIM vendor; keys not listed below are kept but not
        // interpreted.
        if (p.vendor != FourCC("8BIM"))
            return Fail(error, "property '" + key + "' has vendor '" + CodeText(p.vendor) + "'");
        if (p.key == FourCC("kind")) {
            if (!need(4)) return false;
            info->kind = Get32(p.data.data());
            have_kind = true;
        } else if (p.key == FourCC("name")) {
            if (!PascalString(p, &info->name)) return Fail(error, "bad name");
            have_name = true;
        } else if (p.key == FourCC("catg")) {
            if (!PascalString(p, &info->category)) return Fail(error, "bad category");
        } else if (p.key == FourCC("eMNA")) {
            if (!PascalString(p, &info->match_name)) return Fail(error, "bad match name");
        } else if (p.key == FourCC("8664")) {
            // The entry point is a C string that must end inside the data; a leading NUL counts as
            // empty.
            const void* nul = std::memchr(p.data.data(), 0, p.data.size());
            if (nul == nullptr || nul == p.data.data())
                return Fail(error, "entry point name not terminated or empty");
            info->entry_point.assign(reinterpret_cast<const char*>(p.data.data()));
            have_entry = true;
        } else if (p.key == FourCC("ePVR")) {
            if (!need(4)) return false;
            info->pipl_version_major = Get16(p.data.data());
            info->pipl_version_minor = Get16(p.data.data() + 2);
            have_pvr = true;
        } else if (p.key == FourCC("eSVR")) {
            if (!need(4)) return false;
            info->interface_version_major = Get16(p.data.data());
            info->interface_version_minor = Get16(p.data.data() + 2);
            have_svr = true;
        } else if (p.key == FourCC("eVER")) {
            if (!need(4)) return false;
            info->version = Get32(p.data.data());
        } else if (p.key == FourCC("eGLO")) {
            if (!need(4)) return false;
            info->out_flags = Get32(p.data.data());
            have_glo = true;
        } else if (p.key == FourCC("eGL2")) {
            if (!need(4)) return false;
            info->out_flags2 = Get32(p.data.data());
            have_gl2 = true;
        } else if (p.key == FourCC("aeFL")) {
            if (!need(4)) return false;
            info->ae_flags = Get32(p.data.data());
        }
    }
    if (!have_kind || info->kind != FourCC("eFKT")) return Fail(error, "not an effect (kind eFKT)");
    if (!have_name) return Fail(error, "no name");
    if (!have_entry) return Fail(error, "no x86-64 entry point (8664)");
    // Versions must match exactly; 2.1 or 13.2 fail as well.
    if (!have_pvr || info->pipl_version_major != 2 || info->pipl_version_minor != 0)
        return Fail(error, "property list version is not 2.0");
    if (!have_svr || info->interface_version_major != 13 || info->interface_version_minor != 1)
        return Fail(error, "effect interface version is not 13.1");
    if (!have_glo || !have_gl2) return Fail(error, "no global flag words (eGLO, eGL2)");
    return true;
}

bool ParsePipl(const std::vector<uint8_t>& bytes, PiplInfo* info, std::string* error)
{
    return ParsePipl(bytes.data(), bytes.size(), info, error);
}

std::vector<uint8_t> BuildPipl(const std::vector<PiplProperty>& properties)
{
    // The 16-bit 1 and 32-bit 0 that ParsePipl checks, then the count.
    std::vector<uint8_t> out = {1, 0, 0, 0, 0, 0};
    Put32(out, uint32_t(properties.size()));
    for (const PiplProperty& p : properties) {
        Put32(out, p.vendor);
        Put32(out, p.key);
        Put32(out, 0);
        Put32(out, uint32_t(p.data.size()));
        out.insert(out.end(), p.data.begin(), p.data.end());
        // Pads with zeros to a multiple of 4, so 5 data bytes get 3.
        for (size_t k = p.data.size(); k % 4 != 0; ++k) out.push_back(0);
    }
    return out;
}

bool ReadPiplSection(const std::string& path, std::vector<uint8_t>* bytes, std::string* error)
{
    auto fail = [&](const std::string& text) {
        if (error) *error = path + ": " + text;
        return false;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot open");
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return fail("not a file");
    const std::uintmax_t length = std::filesystem::file_size(path, ec);
    if (ec) return fail("cannot read");
    const uint64_t size = uint64_t(length);
    // Only the parts the section is found through are read: a plug-in built
    // with sanitizers is tens of megabytes, and hosts are made by the
    // thousand in some tests. Every part is checked against the file's size
    // before it is read.
    auto read = [&](uint64_t off, uint64_t len, std::vector<uint8_t>& out) {
        try {
            out.resize(size_t(len));
            // clear resets the failbit a short earlier read may have set, so the seek can succeed;
            // a failing resize for a huge length is also caught.
            in.clear();
            in.seekg(std::streamoff(off));
            return len == 0 ||
                   bool(in.read(reinterpret_cast<char*>(out.data()), std::streamsize(len)));
        } catch (const std::exception&) {   // the library reports some read errors by throwing
            return false;
        }
    };
    std::vector<uint8_t> head;
    // A 64-bit ELF header is 64 bytes long.
    if (size < 64) return fail("not an ELF file");
    if (!read(0, 64, head)) return fail("cannot read");
    const uint8_t* f = head.data();
    if (std::memcmp(f, "\x7f" "ELF", 4) != 0) return fail("not an ELF file");
    // Bytes 4 and 5 of the ELF identification give the class (2 means 64-bit) and the data
    // encoding (1 means little-endian).
    if (f[4] != 2 || f[5] != 1) return fail("not a 64-bit little-endian ELF file");
    // These are the ELF64 fields for the section header offset, entry size, count and the index of
    // the name table.
    const uint64_t shoff = Get64(f + 0x28);
    const uint16_t shentsize = Get16(f + 0x3A);
    const uint16_t shnum = Get16(f + 0x3C);
    const uint16_t shstrndx = Get16(f + 0x3E);
    if (shentsize < 64 || shnum == 0 || shstrndx >= shnum) return fail("no section headers");
    // Compared by subtraction so the sum cannot overflow.
    if (shoff > size || uint64_t(shnum) * shentsize > size - shoff)
        return fail("section headers beyond the end of the file");
    std::vector<uint8_t> headers;
    if (!read(shoff, uint64_t(shnum) * shentsize, headers)) return fail("cannot read");
    auto header = [&](uint16_t i) { return headers.data() + uint64_t(i) * shentsize; };
    const uint8_t* strtab = header(shstrndx);
    // sh_offset and sh_size sit at 0x18 and 0x20 in each 64-bit section header.
    const uint64_t str_off = Get64(strtab + 0x18), str_size = Get64(strtab + 0x20);
    if (str_off > size || str_size > size - str_off) return fail("section names beyond the end");
    std::vector<uint8_t> names;
    if (!read(str_off, str_size, names)) return fail("cannot read");
    for (uint16_t i = 0; i < shnum; ++i) {
        const uint8_t* sh = header(i);
        const uint32_t name = Get32(sh);
        // A name offset outside the string table means the section is skipped rather than
        // rejected.
        if (name >= str_size) continue;
        const char* n = reinterpret_cast<const char*>(names.data() + name);
        const size_t max_len = size_t(str_size - name);
        // The name must end with a NUL inside the table; otherwise the section is skipped.
        if (strnlen(n, max_len) == max_len || std::strcmp(n, ".pipl") != 0) continue;
        const uint32_t type = Get32(sh + 4);
        const uint64_t off = Get64(sh + 0x18), len = Get64(sh + 0x20);
        // Type 8 is SHT_NOBITS, which occupies no bytes in the file.
        if (type == 8 /* no bits in the file */) return fail("section .pipl holds no data");
        if (off > size || len > size - off) return fail("section .pipl beyond the end of the file");
        // The first section named .pipl is used.
        if (!read(off, len, *bytes)) return fail("cannot read");
        return true;
    }
    return fail("no .pipl section");
}

}  // namespace hostemu
