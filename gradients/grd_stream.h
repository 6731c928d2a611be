// Big-endian reading of an action-descriptor stream that knows how many
// bytes remain: a read or skip past the end fails without allocating, and
// once failed every later read fails too.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

namespace Ombrix {

class GrdStream {
public:
    GrdStream(std::istream& in, uint64_t size) : in_(in), remaining_(size) {}

    bool Read(char* destination, uint64_t count);
    bool Skip(uint64_t count);
    uint64_t Remaining() const { return remaining_; }
    bool Failed() const { return failed_; }

private:
    bool Fail()
    {
        failed_ = true;
        return false;
    }

    std::istream& in_;
    uint64_t remaining_;
    bool failed_ = false;
};

struct DescriptorHeader {
    std::string name;       // UTF-16 bytes as stored
    std::string class_id;
    uint32_t item_count = 0;
};

// An item's key and type code; also an enumerated value's type ID and value.
struct ItemTag {
    std::string key;
    std::string type;
};

struct UnitFloat {
    std::string unit;
    double value = 0;
};

bool ReadBytes(GrdStream& stream, std::string& bytes, uint64_t count);
bool ReadU32BE(GrdStream& stream, uint32_t& value);
bool ReadU16BE(GrdStream& stream, uint16_t& value);
bool ReadF64BE(GrdStream& stream, double& value);
bool ReadByte(GrdStream& stream, uint8_t& value);
// A key, class ID or enumeration word: u32 length then the bytes, or for
// length 0 a four-character code.
bool ReadId(GrdStream& stream, std::string& id);
// Four bytes, no length.
bool ReadTypeCode(GrdStream& stream, std::string& code);
// u32 count of UTF-16 units, then twice as many bytes, kept as stored.
bool ReadUnicodeText(GrdStream& stream, std::string& text);
bool ReadDescriptorHeader(GrdStream& stream, DescriptorHeader& header);
bool ReadItemTag(GrdStream& stream, ItemTag& tag);
bool ReadEnumValue(GrdStream& stream, ItemTag& value);
bool ReadUnitFloat(GrdStream& stream, UnitFloat& value);

}  // namespace Ombrix
