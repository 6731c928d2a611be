// The bytes of a plug-in's property list resource, made from its identity.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/entry/plugin_identity.h"

namespace Ombrix {

// Header (u16 1, u32 0, u32 12) and twelve properties, each: vendor "8BIM",
// key, u32 0, u32 length, data zero-padded to four bytes. Four-character
// codes are little-endian 32-bit values with the first character most
// significant; every number is little-endian.
std::vector<uint8_t> BuildPiplBytes(const PluginIdentity& identity);

}  // namespace Ombrix
