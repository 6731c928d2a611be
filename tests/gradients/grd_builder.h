// Writes gradient preset files byte by byte, so that tests can make both
// well-formed files and precisely damaged ones.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Ombrix::test {

// Every call appends to bytes_ and returns the builder, so a whole file can be written as one
// chain of calls.
class GrdBuilder {
public:
    // Writes big-endian, most significant byte first: 0x01020304 becomes 01 02 03 04.
    GrdBuilder& U32(uint32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8) bytes_.push_back(char((v >> shift) & 0xFF));
        return *this;
    }
    GrdBuilder& U16(uint16_t v)
    {
        bytes_.push_back(char(v >> 8));
        bytes_.push_back(char(v & 0xFF));
        return *this;
    }
    // Copies the IEEE bit pattern of the double and writes it big-endian.
    GrdBuilder& F64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof(bits));
        for (int shift = 56; shift >= 0; shift -= 8) bytes_.push_back(char((bits >> shift) & 0xFF));
        return *this;
    }
    GrdBuilder& Raw(std::string_view raw)
    {
        bytes_.append(raw);
        return *this;
    }
    // A key, class ID or enumeration word: four-character codes with length 0.
    GrdBuilder& Id(std::string_view id)
    {
        // A four-character id such as "Grdn" becomes four zero bytes followed by the code. Any
        // other length is written as a length prefix followed by the bytes.
        if (id.size() == 4) return U32(0).Raw(id);
        return U32(uint32_t(id.size())).Raw(id);
    }
    // Type codes are written bare, with no length prefix.
    GrdBuilder& Type(std::string_view code) { return Raw(code); }
    GrdBuilder& Text(std::string_view ascii)
    {
        // Writes the unit count, then each character zero-extended to a big-endian 16-bit unit. No
        // terminating unit is added.
        U32(uint32_t(ascii.size()));
        for (char c : ascii) U16(uint16_t(uint8_t(c)));
        return *this;
    }
    GrdBuilder& Header(std::string_view class_id, uint32_t count, std::string_view name = "")
    {
        return Text(name).Id(class_id).U32(count);
    }

    // File start: signature, version, the 22 skipped bytes, list header.
    GrdBuilder& FileStart(uint32_t count, uint16_t version = 5)
    {
        // The fields after the version add up to the 22 bytes: 4 + 4 + 2 + 8 for the "null" id +
        // 4.
        Raw("8BGR").U16(version).U32(16).U32(1).U16(0).Id("null").U32(1);
        return Id("GrdL").Type("VlLs").U32(count);
    }
    // A gradient entry up to its item count.
    GrdBuilder& GradientStart(uint32_t items)
    {
        // An outer one-item object wraps the "Grad" object. The items count must equal the number
        // of key and value pairs the caller writes next.
        Type("Objc").Header("Grdn", 1, "Gradient");
        return Id("Grad").Type("Objc").Header("Grdn", items, "Gradient");
    }
    GrdBuilder& Name(std::string_view name) { return Id("Nm  ").Type("TEXT").Text(name); }
    GrdBuilder& Form(std::string_view value) { return Id("GrdF").Type("enum").Id("GrdF").Id(value); }
    GrdBuilder& Interpolation(double v) { return Id("Intr").Type("doub").F64(v); }
    GrdBuilder& ColorList(uint32_t count) { return Id("Clrs").Type("VlLs").U32(count); }
    GrdBuilder& TransparencyList(uint32_t count) { return Id("Trns").Type("VlLs").U32(count); }
    GrdBuilder& ColorStopStart(uint32_t items) { return Type("Objc").Header("Clrt", items); }
    GrdBuilder& Long(std::string_view key, uint32_t v) { return Id(key).Type("long").U32(v); }
    GrdBuilder& Double(std::string_view key, double v) { return Id(key).Type("doub").F64(v); }
    GrdBuilder& StopType(std::string_view value) { return Id("Type").Type("enum").Id("Clry").Id(value); }
    GrdBuilder& Rgb(double r, double g, double b)
    {
        Id("Clr ").Type("Objc").Header("RGBC", 3);
        return Double("Rd  ", r).Double("Grn ", g).Double("Bl  ", b);
    }
    // A complete user colour stop in RGB.
    GrdBuilder& RgbStop(uint32_t location, double r, double g, double b)
    {
        // The four items are the colour, type, location and midpoint.
        return ColorStopStart(4).Rgb(r, g, b).StopType("UsrS").Long("Lctn", location).Long("Mdpn", 50);
    }
    GrdBuilder& TransparencyStop(uint32_t location, double percent)
    {
        // The three items are opacity, location and midpoint. Opacity is a unit float in percent.
        Type("Objc").Header("TrnS", 3);
        Id("Opct").Type("UntF").Raw("#Prc").F64(percent);
        return Long("Lctn", location).Long("Mdpn", 50);
    }
    // A whole custom gradient: black at 0, white at 4096, fully opaque.
    GrdBuilder& SimpleGradient(std::string_view name)
    {
        // The five items are name, form, interpolation, colour list and transparency list, which
        // matches GradientStart(5).
        GradientStart(5).Name(name).Form("CstS").Interpolation(4096);
        ColorList(2).RgbStop(0, 0, 0, 0).RgbStop(4096, 255, 255, 255);
        return TransparencyList(1).TransparencyStop(0, 100);
    }

    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

}  // namespace Ombrix::test
