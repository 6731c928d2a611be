/*
 * Bounded big-endian reads over std::istream. GrdStream tracks how many bytes remain and a failure
 * flag that, once set, makes every later Read or Skip fail. Every typed reader here goes through
 * Read, Skip or ReadBytes, so a length field larger than what remains fails before any buffer is
 * sized.
 */
#include "grd_stream.h"

#include <cstring>

namespace Ombrix {

bool GrdStream::Read(char* destination, uint64_t count)
{
    // Checking count against what remains keeps a huge length from reaching read, and Fail sets
    // the flag that makes later calls fail.
    if (failed_ || count > remaining_) return Fail();
    if (count == 0) return true;
    in_.read(destination, static_cast<std::streamsize>(count));
    // A short read from the underlying stream also fails, even when remaining_ allowed the count.
    if (static_cast<uint64_t>(in_.gcount()) != count) return Fail();
    remaining_ -= count;
    return true;
}

bool GrdStream::Skip(uint64_t count)
{
    if (failed_ || count > remaining_) return Fail();
    if (count == 0) return true;
    in_.seekg(static_cast<std::streamoff>(count), std::ios::cur);
    if (!in_) return Fail();
    // remaining_ drops only after the seek succeeds, keeping it equal to the bytes left.
    remaining_ -= count;
    return true;
}

bool ReadBytes(GrdStream& stream, std::string& bytes, uint64_t count)
{
    // Sized only after the count is known to fit in what remains.
    if (count > stream.Remaining()) return stream.Skip(count);
    bytes.resize(static_cast<size_t>(count));
    return stream.Read(bytes.data(), count);
}

namespace {

template <size_t N>
bool ReadBigEndian(GrdStream& stream, uint64_t& value)
{
    unsigned char bytes[N];
    if (!stream.Read(reinterpret_cast<char*>(bytes), N)) return false;
    value = 0;
    // Bytes 00 00 01 02 give (1 << 8) | 2 = 258.
    for (size_t i = 0; i < N; ++i) value = (value << 8) | bytes[i];
    return true;
}

}  // namespace

bool ReadU32BE(GrdStream& stream, uint32_t& value)
{
    uint64_t wide;
    if (!ReadBigEndian<4>(stream, wide)) return false;
    value = static_cast<uint32_t>(wide);
    return true;
}

bool ReadU16BE(GrdStream& stream, uint16_t& value)
{
    uint64_t wide;
    if (!ReadBigEndian<2>(stream, wide)) return false;
    value = static_cast<uint16_t>(wide);
    return true;
}

bool ReadF64BE(GrdStream& stream, double& value)
{
    uint64_t bits;
    if (!ReadBigEndian<8>(stream, bits)) return false;
    // memcpy copies the assembled bits into the double's representation.
    std::memcpy(&value, &bits, sizeof(value));
    return true;
}

bool ReadByte(GrdStream& stream, uint8_t& value)
{
    return stream.Read(reinterpret_cast<char*>(&value), 1);
}

bool ReadId(GrdStream& stream, std::string& id)
{
    uint32_t length;
    if (!ReadU32BE(stream, length)) return false;
    // A length of 0 means a four-character code follows, so 4 bytes are read; length 6 reads a
    // six-byte ID.
    return ReadBytes(stream, id, length == 0 ? 4 : length);
}

bool ReadTypeCode(GrdStream& stream, std::string& code)
{
    return ReadBytes(stream, code, 4);
}

bool ReadUnicodeText(GrdStream& stream, std::string& text)
{
    uint32_t units;
    if (!ReadU32BE(stream, units)) return false;
    // Units are widened before doubling, so 0xFFFFFFFF units ask for 8589934590 bytes rather than
    // wrapping, and ReadBytes then refuses it.
    return ReadBytes(stream, text, uint64_t(units) * 2);
}

bool ReadDescriptorHeader(GrdStream& stream, DescriptorHeader& header)
{
    return ReadUnicodeText(stream, header.name) && ReadId(stream, header.class_id) &&
           ReadU32BE(stream, header.item_count);
}

bool ReadItemTag(GrdStream& stream, ItemTag& tag)
{
    return ReadId(stream, tag.key) && ReadTypeCode(stream, tag.type);
}

bool ReadEnumValue(GrdStream& stream, ItemTag& value)
{
    return ReadId(stream, value.key) && ReadId(stream, value.type);
}

bool ReadUnitFloat(GrdStream& stream, UnitFloat& value)
{
    return ReadTypeCode(stream, value.unit) && ReadF64BE(stream, value.value);
}

}  // namespace Ombrix
