// The pattern preset file reader: the real fixture against an independent
// decode, hand-made records for each field and rule, and damaged files that
// must load without a crash, an oversized allocation or an endless loop.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixture_set.h"
#include "framework/files/utf.h"
#include "pat_writer.h"
#include "patternoverlay/pat_file.h"

namespace Ombrix {
namespace {

using Bytes = std::vector<uint8_t>;

// The set's real pattern file; each test that reads it requires the set.
const std::string kFixtureName = "pat/rgb-50x50-packbits-alpha.pat";

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

PatFile Load(const Bytes& bytes)
{
    PatFile file(u"");   // no such file: nothing loaded, message set
    file.message.clear();
    file.items.clear();
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    LoadPatFromStream(in, bytes.size(), file);
    return file;
}

// --- an independent decode of the fixture ---------------------------------------

uint32_t Be32(const Bytes& b, size_t at)
{
    return uint32_t(b.at(at)) << 24 | uint32_t(b.at(at + 1)) << 16 | uint32_t(b.at(at + 2)) << 8 |
           b.at(at + 3);
}
uint16_t Be16(const Bytes& b, size_t at) { return uint16_t(b.at(at) << 8 | b.at(at + 1)); }

// One 8-bit PackBits channel record at pos; returns its samples, moves pos.
Bytes DecodeChannelByHand(const Bytes& b, size_t& pos)
{
    const uint32_t top = Be32(b, pos + 12), left = Be32(b, pos + 16);
    const uint32_t bottom = Be32(b, pos + 20), right = Be32(b, pos + 24);
    EXPECT_EQ(Be16(b, pos + 28), 8);
    EXPECT_NE(b.at(pos + 30), 0);
    pos += 31;
    const uint32_t rows = bottom - top;
    std::vector<uint16_t> counts;
    for (uint32_t r = 0; r < rows; ++r, pos += 2) counts.push_back(Be16(b, pos));
    Bytes out;
    for (uint32_t r = 0; r < rows; ++r) {
        const size_t end = pos + counts[r];
        while (pos < end) {
            const int n = int8_t(b.at(pos++));
            if (n >= 0) {
                for (int i = 0; i <= n; ++i) out.push_back(b.at(pos++));
            } else if (n > -128) {
                out.insert(out.end(), size_t(1 - n), b.at(pos++));
            }
        }
    }
    EXPECT_EQ(out.size(), size_t(right - left) * rows);
    return out;
}

TEST(PatReader, FixtureDecodesToTheIndependentDecode)
{
    OMBRIX_REQUIRE_FIXTURES();
    const std::string fixture = ombrix_fixtures::Path(kFixtureName);
    const Bytes bytes = ReadFile(fixture);
    ASSERT_EQ(bytes.size(), 1453u);
    const PatFile file = Load(bytes);
    EXPECT_TRUE(file.loaded);
    EXPECT_EQ(file.message, "");
    ASSERT_EQ(file.items.size(), 1u);
    const Pat& pat = *file.items[0];
    EXPECT_EQ(pat.version, 1u);
    EXPECT_EQ(pat.image_mode, 3u);
    EXPECT_EQ(pat.width, 50);
    EXPECT_EQ(pat.height, 50);
    EXPECT_EQ(pat.name.size(), 16u);   // 8 UTF-16 units, kept as stored
    EXPECT_EQ(uint8_t(pat.name[0]), 0x30);
    EXPECT_EQ(uint8_t(pat.name[1]), 0xd1);
    EXPECT_EQ(pat.array_bottom, 50u);
    EXPECT_EQ(pat.array_right, 50u);

    // The record starts at 10: 16 bytes of header, the name, the identifier,
    // the array version and length, rectangle and channel count.
    size_t pos = 10 + 16 + 16 + 37 + 8 + 20;
    const Bytes red = DecodeChannelByHand(bytes, pos);
    const Bytes green = DecodeChannelByHand(bytes, pos);
    const Bytes blue = DecodeChannelByHand(bytes, pos);
    pos += 88;
    const Bytes alpha = DecodeChannelByHand(bytes, pos);
    ASSERT_EQ(pat.rgb.size(), 3u * 2500);
    ASSERT_EQ(pat.alpha.size(), 2500u);
    for (size_t i = 0; i < 2500; ++i) {
        ASSERT_EQ(pat.rgb[3 * i], red[i]) << i;
        ASSERT_EQ(pat.rgb[3 * i + 1], green[i]) << i;
        ASSERT_EQ(pat.rgb[3 * i + 2], blue[i]) << i;
        ASSERT_EQ(pat.alpha[i], alpha[i]) << i;
    }
    // Spot values read off the bytes: the first row's red is one run of 0xf2.
    EXPECT_EQ(pat.rgb[0], 0xf2);
    EXPECT_EQ(pat.rgb[3 * 49], 0xf2);
}

TEST(PatReader, FixtureThroughTheFileAndAMissingFile)
{
    OMBRIX_REQUIRE_FIXTURES();
    const std::string fixture = ombrix_fixtures::Path(kFixtureName);
    const PatFile file(Utf8ToUtf16(fixture));
    EXPECT_TRUE(file.loaded);
    EXPECT_EQ(file.items.size(), 1u);
    const PatFile missing(u"/nonexistent/none.pat");
    EXPECT_FALSE(missing.loaded);
    EXPECT_EQ(missing.message, "Unable to load file.");
    EXPECT_TRUE(missing.items.empty());
}

// --- hand-made records -----------------------------------------------------------

void Put32(Bytes& b, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}
void Put16(Bytes& b, uint16_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

Bytes Header(uint32_t count, uint16_t version = 1)
{
    Bytes b{'8', 'B', 'P', 'T'};
    Put16(b, version);
    Put32(b, count);
    return b;
}

// A channel record of w x h samples, raw.
Bytes RawChannel(uint32_t w, uint32_t h, const Bytes& samples, uint16_t depth = 8)
{
    Bytes b;
    Put32(b, 1);
    Put32(b, uint32_t(samples.size()) + 23);
    Put32(b, depth);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, h);
    Put32(b, w);
    Put16(b, depth);
    b.push_back(0);
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
}

// A channel record of w x h 8-bit samples as one PackBits row per row.
Bytes PackedChannel(uint32_t w, uint32_t h, const std::vector<Bytes>& rows)
{
    Bytes b;
    Put32(b, 1);
    Put32(b, 0);
    Put32(b, 8);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, h);
    Put32(b, w);
    Put16(b, 8);
    b.push_back(1);
    for (const Bytes& r : rows) Put16(b, uint16_t(r.size()));
    for (const Bytes& r : rows) b.insert(b.end(), r.begin(), r.end());
    return b;
}

struct RecordLayout {
    uint32_t mode = 3;
    uint16_t w = 2, h = 1;
    std::u16string name = u"p";
    Bytes palette;
    std::vector<Bytes> channels;   // colour channel records
    Bytes alpha;                   // alpha channel record, or empty
};

Bytes Record(const RecordLayout& r)
{
    Bytes b;
    Put32(b, 1);
    Put32(b, r.mode);
    Put16(b, r.h);
    Put16(b, r.w);
    Put32(b, uint32_t(r.name.size()));
    for (char16_t c : r.name) Put16(b, uint16_t(c));
    b.push_back(36);
    b.insert(b.end(), 36, 'x');
    if (r.mode == 2) {
        b.insert(b.end(), r.palette.begin(), r.palette.end());
        Put16(b, 0);
        Put16(b, 0);
    }
    Put32(b, 3);
    Bytes array;
    Put32(array, 0);
    Put32(array, 0);
    Put32(array, r.h);
    Put32(array, r.w);
    Put32(array, 24);
    for (const Bytes& c : r.channels) array.insert(array.end(), c.begin(), c.end());
    if (!r.alpha.empty()) {
        array.insert(array.end(), 88, 0);
        array.insert(array.end(), r.alpha.begin(), r.alpha.end());
    }
    Put32(b, uint32_t(array.size()));
    b.insert(b.end(), array.begin(), array.end());
    return b;
}

Bytes File(std::initializer_list<Bytes> records, uint32_t count = 0)
{
    Bytes b = Header(count ? count : uint32_t(records.size()));
    for (const Bytes& r : records) b.insert(b.end(), r.begin(), r.end());
    return b;
}

RecordLayout Rgb2x1(uint8_t base, bool alpha)
{
    RecordLayout r;
    for (int k = 0; k < 3; ++k)
        r.channels.push_back(RawChannel(2, 1, {uint8_t(base + k), uint8_t(base + 10 + k)}));
    if (alpha) r.alpha = RawChannel(2, 1, {7, 9});
    return r;
}

TEST(PatReader, HeaderFailures)
{
    struct Case {
        Bytes bytes;
        const char* message;
        bool loaded;
    };
    Bytes bad_signature = Header(0);
    bad_signature[3] = 'X';
    const Case cases[] = {
        {Header(0), "", true},
        {Header(0, 2), "Unable to decode this version: 2", false},
        {bad_signature, "Invalid pattern file.", false},
        {Bytes{'8', 'B', 'P'}, "Invalid pattern file.", false},
        {Bytes{'8', 'B', 'P', 'T', 0}, "Invalid pattern file.", false},
        {Bytes{'8', 'B', 'P', 'T', 0, 1, 0, 0}, "Invalid pattern file.", false},
        {Bytes{}, "Invalid pattern file.", false},
    };
    for (const Case& c : cases) {
        const PatFile f = Load(c.bytes);
        EXPECT_EQ(f.message, c.message);
        EXPECT_EQ(f.loaded, c.loaded);
        EXPECT_TRUE(f.items.empty());
    }
}

TEST(PatReader, RgbRecordsWithAndWithoutAlphaFollowEachOther)
{
    const PatFile f = Load(File({Record(Rgb2x1(10, true)), Record(Rgb2x1(50, false))}));
    EXPECT_TRUE(f.loaded);
    ASSERT_EQ(f.items.size(), 2u);
    EXPECT_EQ(f.items[0]->rgb, (Bytes{10, 11, 12, 20, 21, 22}));
    EXPECT_EQ(f.items[0]->alpha, (Bytes{7, 9}));
    EXPECT_EQ(f.items[1]->rgb, (Bytes{50, 51, 52, 60, 61, 62}));
    EXPECT_TRUE(f.items[1]->alpha.empty());
    EXPECT_EQ(f.items[0]->name, std::string("\0p", 2));
}

TEST(PatReader, GrayscaleIndexedSixteenBitAndEmptyName)
{
    RecordLayout gray;
    gray.mode = 1;
    gray.name = u"";
    gray.channels = {RawChannel(2, 1, {200, 3})};
    RecordLayout indexed;
    indexed.mode = 2;
    for (int i = 0; i < 768; ++i) indexed.palette.push_back(uint8_t(i));
    indexed.channels = {RawChannel(2, 1, {5, 0})};
    RecordLayout deep;
    deep.mode = 1;
    deep.channels = {RawChannel(2, 1, {0x12, 0xAB, 0xFF, 0x01}, 16)};
    const PatFile f = Load(File({Record(gray), Record(indexed), Record(deep)}));
    ASSERT_EQ(f.items.size(), 3u) << f.message;
    EXPECT_EQ(f.items[0]->rgb, (Bytes{200, 200, 200, 3, 3, 3}));
    EXPECT_TRUE(f.items[0]->name.empty());
    EXPECT_EQ(f.items[1]->rgb, (Bytes{15, 16, 17, 0, 1, 2}));
    EXPECT_EQ(f.items[1]->palette.size(), 768u);
    EXPECT_EQ(f.items[2]->rgb, (Bytes{0x12, 0x12, 0x12, 0xFF, 0xFF, 0xFF}));
}

TEST(PatReader, PackBitsRuns)
{
    // Row 0: -128 (nothing), -3 then 0x7F (four bytes), 2 then three
    // literal bytes. Row 1: a zero count reads nothing, then row 2.
    RecordLayout r;
    r.mode = 1;
    r.w = 7;
    r.h = 3;
    const std::vector<Bytes> rows = {
        {0x80, 0xFD, 0x7F, 0x02, 1, 2, 3}, {}, {0xFA, 9}};
    r.channels = {PackedChannel(7, 3, rows)};
    // Row 1 produces nothing, so row 2's seven bytes follow row 0 at once
    // and the last seven samples stay zero.
    const PatFile f = Load(File({Record(r)}));
    ASSERT_EQ(f.items.size(), 1u) << f.message;
    const Bytes& rgb = f.items[0]->rgb;
    const uint8_t expected[21] = {0x7F, 0x7F, 0x7F, 0x7F, 1, 2, 3, 9, 9, 9, 9, 9, 9, 9,
                                  0,    0,    0,    0,    0, 0, 0};
    for (int i = 0; i < 21; ++i) EXPECT_EQ(rgb[3 * size_t(i)], expected[i]) << i;
}

TEST(PatReader, FailingRecordsKeepWhatCameBefore)
{
    // The third record cut short.
    Bytes third = Record(Rgb2x1(1, false));
    third.erase(third.end() - 3, third.end());
    PatFile f = Load(File({Record(Rgb2x1(1, true)), Record(Rgb2x1(2, false)), third}));
    EXPECT_EQ(f.items.size(), 2u);
    EXPECT_FALSE(f.loaded);
    EXPECT_EQ(f.message, "Unable to decode pattern: 3");

    RecordLayout cmyk = Rgb2x1(1, false);
    cmyk.mode = 4;
    f = Load(File({Record(Rgb2x1(1, false)), Record(cmyk), Record(Rgb2x1(1, false))}));
    EXPECT_EQ(f.items.size(), 1u);
    EXPECT_EQ(f.message, "Unsupported color model: 4");

    // A channel depth other than 8 or 16.
    RecordLayout odd = Rgb2x1(1, false);
    odd.channels[1] = RawChannel(2, 1, {1, 2, 3}, 12);
    f = Load(File({Record(odd)}));
    EXPECT_TRUE(f.items.empty());
    EXPECT_EQ(f.message, "Unable to decode pattern: 1");
}

TEST(PatReader, ChannelsThatDoNotFitThePatternFail)
{
    // A channel larger than the array rectangle.
    RecordLayout big = Rgb2x1(1, false);
    big.channels[0] = RawChannel(3, 1, {1, 2, 3});
    // PackBits rows producing more than the channel's bytes.
    RecordLayout runs = Rgb2x1(1, false);
    runs.channels[2] = PackedChannel(2, 1, {{0x81, 5}});
    // A pattern larger than its pixel array.
    RecordLayout wide = Rgb2x1(1, false);
    Bytes record = Record(wide);
    record[10] = 0;
    record[11] = 3;   // width 3 over a 2 x 1 array
    for (const Bytes& r : {Record(big), Record(runs), record}) {
        const PatFile f = Load(File({r}));
        EXPECT_TRUE(f.items.empty());
        EXPECT_EQ(f.message, "Unable to decode pattern: 1");
    }
}

TEST(PatReader, EmptyPatternHasNoPixels)
{
    RecordLayout empty;
    empty.w = 0;
    empty.h = 0;
    empty.channels = {RawChannel(0, 0, {}), RawChannel(0, 0, {}), RawChannel(0, 0, {})};
    const PatFile f = Load(File({Record(empty), Record(Rgb2x1(3, false))}));
    ASSERT_EQ(f.items.size(), 2u) << f.message;
    EXPECT_TRUE(f.items[0]->rgb.empty());
    EXPECT_EQ(f.items[1]->rgb[0], 3);
}

// --- damaged copies of the fixture --------------------------------------------------

TEST(PatReader, EveryTruncationOfTheFixtureFailsCleanly)
{
    OMBRIX_REQUIRE_FIXTURES();
    const std::string fixture = ombrix_fixtures::Path(kFixtureName);
    const Bytes bytes = ReadFile(fixture);
    for (size_t n = 0; n < bytes.size(); ++n) {
        const PatFile f = Load(Bytes(bytes.begin(), bytes.begin() + ptrdiff_t(n)));
        ASSERT_FALSE(f.loaded) << n;
        ASSERT_TRUE(f.items.empty()) << n;
        ASSERT_FALSE(f.message.empty()) << n;
    }
}

TEST(PatReader, AbsurdSizesAndCountsInTheFixture)
{
    OMBRIX_REQUIRE_FIXTURES();
    const std::string fixture = ombrix_fixtures::Path(kFixtureName);
    const Bytes bytes = ReadFile(fixture);
    auto patched = [&](size_t at, uint32_t value, int width = 4) {
        Bytes b = bytes;
        for (int i = 0; i < width; ++i) b.at(at + size_t(i)) = uint8_t(value >> (8 * (width - 1 - i)));
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        size_t patterns;
    };
    const Case cases[] = {
        {"pattern count", patched(6, 0xFFFFFFFF), 1},
        {"name length", patched(22, 0x7FFFFFFF), 0},
        // The colour channels decode completely, so the pattern stays; the
        // alpha test (position below P + L - 119 in 32 bits) wraps and
        // finds no alpha plane.
        {"array length", patched(0x53, 0xFFFFFFFF), 1},
        // A length of 0 puts the next record back at the array's start:
        // the record still reads, its alpha taken from what follows.
        {"array length short", patched(0x53, 0), 1},
        {"array right", patched(0x63, 0xFFFFFFFF), 0},
        {"array bottom", patched(0x5F, 0x00FFFFFF), 0},
        {"array left past right", patched(0x5B, 0x40), 0},
        {"channel right", patched(0x83, 0xFFFFFFFF), 0},
        {"channel bottom", patched(0x7F, 0x7FFFFFFF), 0},
        {"channel depth", patched(0x87, 0x0040, 2), 0},
        {"row count", patched(0x8A, 0xFFFF, 2), 0},
        {"height", patched(14, 0xFFFF, 2), 0},
    };
    for (const Case& c : cases) {
        const PatFile f = Load(c.bytes);
        EXPECT_EQ(f.items.size(), c.patterns) << c.what;
        if (c.patterns == 0) {
            EXPECT_FALSE(f.loaded) << c.what;
        }
    }
    // Every single byte set to 0xFF in turn: no crash, at most the one
    // pattern, whose pixels cover its size.
    for (size_t at = 0; at < bytes.size(); ++at) {
        Bytes b = bytes;
        b[at] = 0xFF;
        const PatFile f = Load(b);
        ASSERT_LE(f.items.size(), 1u) << at;
        for (const auto& pat : f.items) {
            ASSERT_GE(pat->rgb.size(), 3u * pat->width * pat->height) << at;
            ASSERT_TRUE(pat->alpha.empty() || pat->alpha.size() * 3 == pat->rgb.size()) << at;
        }
    }
}

// --- array lengths that point past the end ---------------------------------------

TEST(PatReader, OverstatedArrayLengthKeepsACompletePattern)
{
    OMBRIX_REQUIRE_FIXTURES();
    const Bytes bytes = ReadFile(ombrix_fixtures::Path(kFixtureName));
    const PatFile original = Load(bytes);
    ASSERT_EQ(original.items.size(), 1u);
    const Pat& want = *original.items[0];
    // The array length is the u32 at byte 83; raised a little, and far.
    for (uint32_t extra : {1u, 8u, 1000000u}) {
        SCOPED_TRACE(extra);
        Bytes raised = bytes;
        const uint32_t length = Be32(bytes, 83) + extra;
        for (int i = 0; i < 4; ++i) raised[83 + size_t(i)] = uint8_t(length >> (24 - 8 * i));
        const PatFile f = Load(raised);
        EXPECT_TRUE(f.loaded);
        EXPECT_EQ(f.message, "");
        ASSERT_EQ(f.items.size(), 1u);
        EXPECT_EQ(f.items[0]->width, want.width);
        EXPECT_EQ(f.items[0]->height, want.height);
        EXPECT_EQ(f.items[0]->rgb, want.rgb);
        EXPECT_EQ(f.items[0]->alpha, want.alpha);
        EXPECT_EQ(f.items[0]->array_length, length);
    }
}

TEST(PatReader, FirstLengthPastTheEndKeepsTheFirstRecordOnly)
{
    // The first record's length reaches over the second and past the end:
    // the second record would begin beyond the file, so its first read is
    // short and the list ends there.
    Bytes first = Record(Rgb2x1(10, true));
    const Bytes second = Record(Rgb2x1(50, false));
    const size_t length_at = first.size() - (20 + 3 * 33 + 88 + 33) - 4;
    const uint32_t length = Be32(first, length_at);
    ASSERT_EQ(length, first.size() - length_at - 4);   // the record as the builder wrote it
    const uint32_t raised = length + uint32_t(second.size()) + 1;
    for (int i = 0; i < 4; ++i) first[length_at + size_t(i)] = uint8_t(raised >> (24 - 8 * i));

    const PatFile f = Load(File({first, second}));
    EXPECT_FALSE(f.loaded);
    EXPECT_EQ(f.message, "Unable to decode pattern: 2");
    ASSERT_EQ(f.items.size(), 1u);
    EXPECT_EQ(f.items[0]->rgb, (Bytes{10, 11, 12, 20, 21, 22}));
    EXPECT_EQ(f.items[0]->alpha, (Bytes{7, 9}));

    // Pointing exactly at the end is no damage for the last record.
    Bytes only = Record(Rgb2x1(10, true));
    const PatFile whole = Load(File({only}));
    EXPECT_TRUE(whole.loaded);
    EXPECT_EQ(whole.items.size(), 1u);
}

// --- files of every kind from the pattern writer --------------------------------

// What the reader must make of a written pattern, worked out from the
// writer's planes alone: gray repeated, palette looked up, RGB interleaved;
// the planes are already the high bytes of 16-bit samples.
Bytes ExpectedRgb(const PatWriter::Pattern& p)
{
    Bytes rgb;
    const size_t n = size_t(p.width) * p.height;
    for (size_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            switch (p.mode) {
            case PatWriter::kGray: rgb.push_back(p.planes[0][i]); break;
            case PatWriter::kIndexed:
                rgb.push_back(p.palette[3 * size_t(p.planes[0][i]) + size_t(k)]);
                break;
            default: rgb.push_back(p.planes[size_t(k)][i]); break;
            }
        }
    }
    return rgb;
}

TEST(PatReader, WrittenPatternsOfEveryKindReadBack)
{
    for (uint32_t mode : {PatWriter::kGray, PatWriter::kIndexed, PatWriter::kRgb})
        for (uint16_t depth : {uint16_t(8), uint16_t(16)})
            for (bool packbits : {false, true})
                for (bool alpha : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << mode << " " << depth << " " << packbits << " " << alpha);
                    const PatWriter::Pattern p = PatWriter::TestPattern(
                        mode, 37, 13, depth, packbits, alpha, mode * 4 + depth);
                    const PatWriter::Pattern second = PatWriter::TestPattern(
                        PatWriter::kRgb, 5, 3, 8, !packbits, !alpha, 99);
                    const PatFile f = Load(PatWriter::PatFileBytes({p, second}));
                    EXPECT_TRUE(f.loaded) << f.message;
                    ASSERT_EQ(f.items.size(), 2u) << f.message;
                    EXPECT_EQ(f.items[0]->image_mode, mode);
                    EXPECT_EQ(f.items[0]->width, 37);
                    EXPECT_EQ(f.items[0]->height, 13);
                    EXPECT_EQ(f.items[0]->rgb, ExpectedRgb(p));
                    EXPECT_EQ(f.items[0]->alpha, p.alpha);
                    EXPECT_EQ(f.items[1]->rgb, ExpectedRgb(second));
                    EXPECT_EQ(f.items[1]->alpha, second.alpha);
                }
}

TEST(PatReader, FuzzSeedFilesLoadCompletely)
{
    const auto seeds = PatWriter::SeedFiles();
    EXPECT_GE(seeds.size(), 24u);
    size_t largest = 0;
    for (const auto& [name, bytes] : seeds) {
        SCOPED_TRACE(name);
        const PatFile f = Load(bytes);
        EXPECT_TRUE(f.loaded) << f.message;
        EXPECT_EQ(f.items.size(), size_t(Be32(bytes, 6)));
        largest = std::max(largest, bytes.size());
    }
    // The fuzzer takes inputs of up to 64 KB (fuzz/run.sh).
    EXPECT_LT(largest, 65536u);
}

}  // namespace
}  // namespace Ombrix
