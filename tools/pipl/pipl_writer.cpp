/*
 * Builds a plug-in's PIPL resource as bytes, in a fixed property order. Writer appends
 * little-endian numbers and the 8BIM-tagged property records, padding each record's data to four
 * bytes. The helpers in the unnamed namespace shape each property's data before BuildPiplBytes
 * passes it to Writer.
 */
#include "pipl_writer.h"

#include <cstring>
#include <string>

namespace Ombrix {

namespace {

constexpr uint32_t FourCC(const char (&code)[5])
{
    // The first character is the most significant byte: "8BIM" gives 0x3842494D. U32 then writes
    // that value little-endian.
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

class Writer {
public:
    void U16(uint16_t v)
    {
        bytes_.push_back(uint8_t(v));
        bytes_.push_back(uint8_t(v >> 8));
    }
    void U32(uint32_t v)
    {
        for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(uint8_t(v >> shift));
    }

    // One property; length is the recorded data length, data is padded to 4.
    void Property(const char (&key)[5], const std::vector<uint8_t>& data, uint32_t length)
    {
        U32(FourCC("8BIM"));
        U32(FourCC(key));
        U32(0);
        U32(length);
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        // Padding is counted from the data's real size. With 5 bytes, (4 - 1) % 4 adds 3; with 4
        // bytes it adds none.
        for (size_t pad = (4 - data.size() % 4) % 4; pad > 0; --pad) bytes_.push_back(0);
    }
    void Property(const char (&key)[5], const std::vector<uint8_t>& data)
    {
        // The recorded length equals the data size, so only the three-argument form can record a
        // length that differs from it.
        Property(key, data, uint32_t(data.size()));
    }

    // The bytes are moved out, which leaves the Writer without its buffer.
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

std::vector<uint8_t> LE32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
std::vector<uint8_t> LE16Pair(uint16_t a, uint16_t b)
{
    return {uint8_t(a), uint8_t(a >> 8), uint8_t(b), uint8_t(b >> 8)};
}

std::vector<uint8_t> Padded(std::vector<uint8_t> data)
{
    while (data.size() % 4 != 0) data.push_back(0);
    return data;
}

// Length byte, then the characters, NUL-padded to four.
std::vector<uint8_t> PascalString(const std::string& text)
{
    // The length byte is the string's size cast to a byte. "Blur" becomes 4, B, l, u, r and three
    // zeros, for eight bytes.
    std::vector<uint8_t> data;
    data.push_back(uint8_t(text.size()));
    data.insert(data.end(), text.begin(), text.end());
    return Padded(data);
}

// The characters and a NUL, padded to four.
std::vector<uint8_t> CString(const std::string& text)
{
    std::vector<uint8_t> data(text.begin(), text.end());
    data.push_back(0);
    return Padded(data);
}

}  // namespace

std::vector<uint8_t> BuildPiplBytes(const PluginIdentity& identity)
{
    const std::string name = identity.name;
    Writer w;
    w.U16(1);
    w.U32(0);
    // This is the count of properties that follow, here twelve, so it must change whenever a
    // property is added or removed.
    w.U32(12);
    w.Property("kind", LE32(FourCC("eFKT")));
    w.Property("name", PascalString(name));
    w.Property("catg", PascalString(kPluginCategory));
    w.Property("8664", CString("EntryPointFunc"));
    w.Property("ePVR", LE16Pair(2, 0));
    w.Property("eSVR", LE16Pair(13, 1));
    w.Property("eVER", LE32(PackVersion(kPluginVersion)));
    // The data is two zero bytes recorded as length 2, and Property pads them to four.
    w.Property("eINF", {0, 0}, 2);
    w.Property("eGLO", LE32(identity.out_flags));
    w.Property("eGL2", LE32(identity.out_flags2));
    w.Property("eMNA", PascalString(name));
    w.Property("aeFL", LE32(8));
    return w.Take();
}

}  // namespace Ombrix
