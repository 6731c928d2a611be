// Reading a plug-in's property list resource: found in the shared library's
// ELF section ".pipl" or the DLL's resource, parsed with every length
// checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hostemu {

struct PiplProperty {
    uint32_t vendor = 0;   // four-character codes, first character most significant
    uint32_t key = 0;
    std::vector<uint8_t> data;   // exactly the property's data length
};

struct PiplInfo {
    std::vector<PiplProperty> properties;
    uint32_t kind = 0;             // 'eFKT' for an effect
    std::string name;              // Pascal string of "name"
    std::string category;          // "catg"
    std::string match_name;        // "eMNA"
    std::string entry_point;       // "8664"
    uint16_t pipl_version_major = 0, pipl_version_minor = 0;     // "ePVR"
    uint16_t interface_version_major = 0, interface_version_minor = 0;     // "eSVR"
    uint32_t version = 0;          // "eVER"
    uint32_t out_flags = 0;        // "eGLO"
    uint32_t out_flags2 = 0;       // "eGL2"
    uint32_t ae_flags = 0;         // "aeFL"
};

constexpr uint32_t FourCC(const char (&s)[5])
{
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
           (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

// Parses a resource. False with a message in *error when it is malformed
// (truncated, bad header, lengths beyond the end, a missing or wrong kind,
// entry point, version or flag property).
bool ParsePipl(const uint8_t* bytes, size_t size, PiplInfo* info, std::string* error);
bool ParsePipl(const std::vector<uint8_t>& bytes, PiplInfo* info, std::string* error);

// Finds the ".pipl" section of a 64-bit little-endian ELF file and returns
// its bytes. False with a message when the file is unreadable, not such an
// ELF file, or has no such section.
bool ReadPiplSection(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);

// The property list resource of a built plug-in, where this platform's host
// looks for it: the ELF section ".pipl" on Linux, the resource "PIPL" 16000
// (language 1033) of a DLL on Windows. False with a message when the file
// cannot be read or carries none.
bool ReadPluginPipl(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);

// Builds a resource from properties (each property's data padded to 4);
// used to make test resources and by nothing of the host itself.
std::vector<uint8_t> BuildPipl(const std::vector<PiplProperty>& properties);

}  // namespace hostemu
