// Conversions between UTF-8 byte strings (how the plug-ins keep text) and
// UTF-16 strings (how paths reach the file system and the script dialog).
#pragma once

#include <string>

namespace Ombrix {

// Decodes the whole text before writing anything. Invalid input (a stray
// continuation byte, a lead byte above 0xF7, a truncated sequence, an
// overlong form, an encoded surrogate or a value above U+10FFFF) throws
// std::logic_error("not a utf8 string"); no partial result is given.
std::u16string Utf8ToUtf16(const std::string& text);

// Never fails: a lone surrogate half is written as a three-byte sequence.
std::string Utf16ToUtf8(const std::u16string& text);

}  // namespace Ombrix
