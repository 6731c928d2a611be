#include "framework/files/utf.h"

#include <random>
#include <stdexcept>

#include <gtest/gtest.h>

namespace Ombrix {
namespace {

struct Utf8Case {
    std::string utf8;
    std::u16string utf16;
};

TEST(Utf8ToUtf16, DecodesEveryLength)
{
    const Utf8Case cases[] = {
        {"", u""},
        {"a.grd", u"a.grd"},
        {std::string("\0", 1), std::u16string(1, u'\0')},
        {"\xC3\xA9", u"\u00E9"},
        {"\xC2\x80", u"\u0080"},
        {"\xDF\xBF", u"\u07FF"},
        {"\xE0\xA0\x80", u"\u0800"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xEF\xBF\xBF", u"\uFFFF"},
        {"\xF0\x90\x80\x80", {0xD800, 0xDC00}},
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
        {"C:\\x\xC3\xA9/\xF0\x9F\x98\x80.grd", u"C:\\x\u00E9/\U0001F600.grd"},
    };
    for (const Utf8Case& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    }
}

TEST(Utf8ToUtf16, RejectsMalformedAndOverlongText)
{
    const std::string bad[] = {
        "\x80",                       // lone continuation byte
        "a\xBF",                      // continuation byte after ASCII
        "\xF8\x88\x80\x80\x80",       // five-byte lead
        "\xFF",
        "ok\xC3",                     // ends inside a sequence
        "\xE2\x82",
        "\xC3\x41",                   // continuation byte out of range
        "\xED\xA0\x80",               // encoded high surrogate
        "\xED\xBF\xBF",               // encoded low surrogate
        "\xF4\x90\x80\x80",           // above U+10FFFF
        "\xC0\x80",                   // overlong NUL
        "\xC1\xBF",                   // overlong U+007F
        "\xC0\xAF",                   // overlong "/"
        "\xE0\x80\xAF",               // overlong "/" in three bytes
        "\xE0\x9F\xBF",               // overlong U+07FF
        "\xF0\x80\x80\xAF",           // overlong "/" in four bytes
        "\xF0\x8F\xBF\xBF",           // overlong U+FFFF
    };
    for (const std::string& text : bad) {
        try {
            Utf8ToUtf16(text);
            ADD_FAILURE() << "accepted " << ::testing::PrintToString(text);
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "not a utf8 string");
        }
    }
}

TEST(Utf16ToUtf8, EncodesEveryLengthAndLoneHalves)
{
    const Utf8Case cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xA9", u"\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {"\xED\xA0\xBD", {0xD83D}},               // lone high half
        {"\xED\xB8\x80" "a", {0xDE00, u'a'}},     // lone low half
        {"\xED\xB8\x80\xED\xA0\xBD", {0xDE00, 0xD83D}},   // halves in the wrong order
    };
    for (const Utf8Case& c : cases) {
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
    }
}

// Any sequence of scalar values survives the trip through UTF-8.
TEST(UtfConversion, RoundTripsRandomScalarValues)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> plane(0, 0x10FFFF);
    for (int trial = 0; trial < 200; ++trial) {
        std::u16string text;
        for (int i = 0; i < 20; ++i) {
            uint32_t v = plane(random);
            if (v >= 0xD800 && v <= 0xDFFF) v -= 0x800;
            if (v > 0xFFFF) {
                text.push_back(char16_t(0xD800 + ((v - 0x10000) >> 10)));
                text.push_back(char16_t(0xDC00 + ((v - 0x10000) & 0x3FF)));
            } else {
                text.push_back(char16_t(v));
            }
        }
        EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
    }
}

}  // namespace
}  // namespace Ombrix
