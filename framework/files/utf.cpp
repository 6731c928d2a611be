/*
 * Converts between UTF-8 and UTF-16. UTF-8 to UTF-16 is strict: it throws std::logic_error on
 * stray continuation bytes, truncated or overlong sequences, surrogate values and anything above
 * U+10FFFF. It first decodes all code points and only then encodes them, so a bad byte yields no
 * partial result. UTF-16 to UTF-8 never fails: an unpaired surrogate half is written as a
 * three-byte sequence.
 */
#include "framework/files/utf.h"

#include <stdexcept>
#include <vector>

namespace Ombrix {

namespace {

[[noreturn]] void NotUtf8()
{
    throw std::logic_error("not a utf8 string");
}

}  // namespace

std::u16string Utf8ToUtf16(const std::string& text)
{
    // Smallest value each sequence length may carry: anything below is an
    // overlong form, which could smuggle a NUL or a separator past a check.
    static constexpr char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};

    std::vector<char32_t> code_points;
    code_points.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i++]);
        char32_t value;
        int continuation;
        if (lead < 0x80) {
            value = lead;
            continuation = 0;
        } else if (lead < 0xC0) {
            NotUtf8();
        } else if (lead < 0xE0) {
            value = lead & 0x1F;
            continuation = 1;
        } else if (lead < 0xF0) {
            value = lead & 0x0F;
            continuation = 2;
        } else if (lead < 0xF8) {
            value = lead & 0x07;
            continuation = 3;
        } else {
            NotUtf8();
        }
        for (int k = 0; k < continuation; ++k) {
            if (i >= text.size()) NotUtf8();
            const unsigned char byte = static_cast<unsigned char>(text[i++]);
            if (byte < 0x80 || byte > 0xBF) NotUtf8();
            // Each continuation byte adds six bits. For example, C3 A9 gives 3 * 64 + 0x29 = 0xE9.
            value = value * 64 + (byte & 0x3F);
        }
        // For example, C0 80 decodes to 0, which is below the two-byte minimum of 0x80, so it is
        // rejected.
        if (value < kMinimum[continuation]) NotUtf8();
        // Rejects surrogates and values past U+10FFFF. For example, F4 90 80 80 decodes to
        // 0x110000 and is rejected, as are all values from leads F5 to F7.
        if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) NotUtf8();
        code_points.push_back(value);
    }

    std::u16string result;
    result.reserve(code_points.size());
    for (char32_t v : code_points) {
        if (v <= 0xFFFF) {
            result.push_back(static_cast<char16_t>(v));
        } else {
            // Splits into a surrogate pair. For U+1F600: v - 0x10000 = 0xF600, whose top ten bits
            // give D83D and low ten bits give DE00.
            result.push_back(static_cast<char16_t>(0xD800 + ((v - 0x10000) >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + ((v - 0x10000) & 0x3FF)));
        }
    }
    return result;
}

std::string Utf16ToUtf8(const std::u16string& text)
{
    std::string result;
    // The input length is only a lower bound on the output size, since a unit may take up to three
    // bytes.
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t u = text[i];
        if (u < 0x80) {
            result.push_back(static_cast<char>(u));
        } else if (u < 0x800) {
            result.push_back(static_cast<char>(0xC0 | (u >> 6)));
            result.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] <= 0xDFFF) {
            const char32_t v = 0x10000 + ((u - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
            result.push_back(static_cast<char>(0xF0 | (v >> 18)));
            result.push_back(static_cast<char>(0x80 | ((v >> 12) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | ((v >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (v & 0x3F)));
        } else {
            // Covers 0x800 to 0xFFFF, lone surrogate halves included.
            result.push_back(static_cast<char>(0xE0 | (u >> 12)));
            result.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return result;
}

}  // namespace Ombrix
