// Property list resources: a hand-built one parses; damaged ones are
// rejected with a message; the probe plug-in's resource is found in its
// file (ELF section or Windows resource).
#include <gtest/gtest.h>
#if defined(_WIN32)
#include <windows.h>
#endif

#include <cstdio>
#include <fstream>
#include <functional>

#include "hostemu/pipl.h"

using namespace hostemu;

namespace {

// Keeps only the low 8 bits of each int.
std::vector<uint8_t> Bytes(std::initializer_list<int> v)
{
    std::vector<uint8_t> out;
    for (int b : v) out.push_back(uint8_t(b));
    return out;
}

// Writes the value least significant byte first; for example, 0x00080601 becomes 01 06 08 00.
// U16x2 writes two 16-bit values the same way, keeping only their low bytes, so a and b must be
// below 256.
std::vector<uint8_t> U32(uint32_t v) { return Bytes({int(v & 255), int(v >> 8 & 255), int(v >> 16 & 255), int(v >> 24)}); }
std::vector<uint8_t> U16x2(int a, int b) { return Bytes({a, 0, b, 0}); }

// Makes a length byte followed by the characters, zero-filled to a fixed length. s must be shorter
// than length so the copy stays inside the buffer.
std::vector<uint8_t> Pascal(const std::string& s, size_t length)
{
    std::vector<uint8_t> out(length, 0);
    out[0] = uint8_t(s.size());
    std::copy(s.begin(), s.end(), out.begin() + 1);
    return out;
}

// Every property built here has the vendor "8BIM".
PiplProperty Prop(const char (&key)[5], std::vector<uint8_t> data)
{
    return PiplProperty{FourCC("8BIM"), FourCC(key), std::move(data)};
}

// The twelve properties of a plug-in called OmbrixStroke.
std::vector<PiplProperty> StrokeProperties()
{
    // The entry point name has 14 characters in a 16-byte field of zeros, so it is terminated. The
    // "not terminated" damage case replaces it with four bytes and no zero.
    std::vector<uint8_t> entry(16, 0);
    const std::string ep = "EntryPointFunc";
    std::copy(ep.begin(), ep.end(), entry.begin());
    return {
        Prop("kind", U32(FourCC("eFKT"))),
        Prop("name", Pascal("OmbrixStroke", 16)),
        Prop("catg", Pascal("Ombrix", 8)),
        Prop("8664", entry),
        Prop("ePVR", U16x2(2, 0)),
        Prop("eSVR", U16x2(13, 1)),
        Prop("eVER", U32(0x00080601)),
        Prop("eINF", Bytes({0, 0})),
        Prop("eGLO", U32(0x06008022)),
        Prop("eGL2", U32(0x00001481)),
        Prop("eMNA", Pascal("OmbrixStroke", 16)),
        Prop("aeFL", U32(8)),
    };
}

}  // namespace

TEST(Pipl, HandBuiltResourceParses)
{
    // The size is a 10-byte header, plus 12 property headers of 16 bytes each, plus 86 data bytes:
    // 288. Two more bytes pad eINF's two data bytes out to four, giving 290.
    const std::vector<uint8_t> bytes = BuildPipl(StrokeProperties());
    ASSERT_EQ(bytes.size(), 290u);
    // Vendor "8BIM" is stored least significant byte first: M, I, B, 8.
    EXPECT_EQ(std::string(bytes.begin() + 10, bytes.begin() + 14), "MIB8");
    PiplInfo info;
    std::string error;
    ASSERT_TRUE(ParsePipl(bytes, &info, &error)) << error;
    EXPECT_EQ(info.kind, FourCC("eFKT"));
    EXPECT_EQ(info.name, "OmbrixStroke");
    EXPECT_EQ(info.match_name, "OmbrixStroke");
    EXPECT_EQ(info.category, "Ombrix");
    EXPECT_EQ(info.entry_point, "EntryPointFunc");
    EXPECT_EQ(info.version, 0x00080601u);
    EXPECT_EQ(info.out_flags, 0x06008022u);
    EXPECT_EQ(info.out_flags2, 0x00001481u);
    EXPECT_EQ(info.ae_flags, 8u);
    EXPECT_EQ(info.properties.size(), 12u);
    EXPECT_EQ(info.properties[7].data.size(), 2u);   // eINF keeps its own length
}

TEST(Pipl, DamagedResourcesAreRejected)
{
    // Each case damages a copy of this valid resource in one way only.
    const std::vector<uint8_t> good = BuildPipl(StrokeProperties());
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Rebuilds the whole resource with one property's data replaced, so every length field still
    // agrees with the bytes. Only the content is wrong, which is what the parser must catch. drop
    // rebuilds it with the property removed.
    auto replace = [](uint32_t key, std::vector<uint8_t> data) {
        return [key, data](std::vector<uint8_t>& b) {
            auto props = StrokeProperties();
            for (auto& p : props)
                if (p.key == key) p.data = data;
            b = BuildPipl(props);
        };
    };
    auto drop = [](uint32_t key) {
        return [key](std::vector<uint8_t>& b) {
            auto props = StrokeProperties();
            std::erase_if(props, [&](const PiplProperty& p) { return p.key == key; });
            b = BuildPipl(props);
        };
    };
    // The byte offsets follow the layout traced in HandBuiltResourceParses. The property count is
    // least significant byte first at offset 6, so bytes 6 and 9 change its low and high ends. The
    // first property starts at offset 10, and its length field is at 22 to 25.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"header cut", [](auto& b) { b.resize(8); }},
        {"first word not 1", [](auto& b) { b[0] = 2; }},
        {"count one too many", [](auto& b) { b[6] = 13; }},
        {"count huge", [](auto& b) { b[9] = 0x7f; }},
        {"count one too few", [](auto& b) { b[6] = 11; }},
        {"last property cut", [](auto& b) { b.resize(b.size() - 4); }},
        {"length beyond the end", [](auto& b) { b[10 + 12] = 0xff; b[10 + 15] = 0x7f; }},
        {"other vendor", [](auto& b) { b[10] = 'X'; }},
        {"not an effect", replace(FourCC("kind"), U32(FourCC("eFLT")))},
        {"kind too short", replace(FourCC("kind"), Bytes({1}))},
        {"no entry point", drop(FourCC("8664"))},
        {"entry point not terminated", replace(FourCC("8664"), Bytes({'E', 'n', 't', 'r'}))},
        {"property list version 1.0", replace(FourCC("ePVR"), U16x2(1, 0))},
        {"interface version 13.2", replace(FourCC("eSVR"), U16x2(13, 2))},
        {"no flags", drop(FourCC("eGLO"))},
        {"no second flags", drop(FourCC("eGL2"))},
        {"name longer than its data", replace(FourCC("name"), Bytes({40, 'O', 'm', 'b'}))},
    };
    // Every case starts from a fresh copy of the valid bytes. It must be rejected and must leave a
    // non-empty error message.
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        PiplInfo info;
        std::string error;
        EXPECT_FALSE(ParsePipl(bytes, &info, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(Pipl, PropertyListIsFoundInTheProbePlugin)
{
    std::vector<uint8_t> bytes;
    std::string error;
    // Reads the resource from the built probe plug-in, then parses it with the same parser as the
    // hand-built bytes.
    ASSERT_TRUE(ReadPluginPipl(OMBRIX_PROBE_PLUGIN, &bytes, &error)) << error;
    PiplInfo info;
    ASSERT_TRUE(ParsePipl(bytes, &info, &error)) << error;
    EXPECT_EQ(info.name, "Probe");
    EXPECT_EQ(info.entry_point, "EntryPointFunc");
}

#if !defined(_WIN32)
TEST(Pipl, FilesWithoutTheSectionAreRejected)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(ReadPiplSection("/nonexistent/x.aex", &bytes, &error));
    // This file exists and can be read, but its contents are not ELF.
    EXPECT_FALSE(ReadPiplSection("/proc/self/cmdline", &bytes, &error));   // not ELF
    // A folder opens as a stream but cannot be read.
    EXPECT_FALSE(ReadPiplSection(::testing::TempDir(), &bytes, &error));
    EXPECT_NE(error.find("not a file"), std::string::npos) << error;
    // An ELF file (this test program) that has no .pipl section.
    EXPECT_FALSE(ReadPiplSection("/proc/self/exe", &bytes, &error));
    EXPECT_NE(error.find(".pipl"), std::string::npos) << error;

    // Section headers pointing past the end of a truncated copy.
    std::ifstream in(OMBRIX_PROBE_PLUGIN, std::ios::binary);
    // Reads the whole plug-in file, then writes only its first half to a temporary file. The
    // section headers in the copy then point past its end.
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string cut = ::testing::TempDir() + "hostemu_cut.aex";
    std::ofstream(cut, std::ios::binary).write(file.data(), std::streamsize(file.size() / 2));
    EXPECT_FALSE(ReadPiplSection(cut, &bytes, &error));
    // Deletes the temporary copy so later runs start without it.
    std::remove(cut.c_str());
}
#else
// The Windows counterpart of the ELF test: each file is opened as a module and searched for the
// resource.
TEST(Pipl, FilesWithoutTheResourceAreRejected)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(ReadPluginPipl("/nonexistent/x.aex", &bytes, &error));
    EXPECT_FALSE(error.empty());
    // Not a module at all.
    const std::string text = ::testing::TempDir() + "hostemu_not_a_module.aex";
    std::ofstream(text) << "not a module\n";
    EXPECT_FALSE(ReadPluginPipl(text, &bytes, &error));
    std::remove(text.c_str());
    // A folder.
    EXPECT_FALSE(ReadPluginPipl(::testing::TempDir(), &bytes, &error));
    EXPECT_NE(error.find("not a file"), std::string::npos) << error;
    // A module (this test program) without the resource.
    char self[MAX_PATH];
    // Called with a null module, GetModuleFileNameA gives this test program's path; it returns 0
    // on failure.
    ASSERT_GT(GetModuleFileNameA(nullptr, self, MAX_PATH), 0u);
    EXPECT_FALSE(ReadPluginPipl(self, &bytes, &error));
    EXPECT_NE(error.find("PIPL"), std::string::npos) << error;

    // A truncated copy of the probe plug-in.
    std::ifstream in(OMBRIX_PROBE_PLUGIN, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string cut = ::testing::TempDir() + "hostemu_cut.aex";
    std::ofstream(cut, std::ios::binary).write(file.data(), std::streamsize(file.size() / 2));
    EXPECT_FALSE(ReadPluginPipl(cut, &bytes, &error));
    std::remove(cut.c_str());
}
#endif
