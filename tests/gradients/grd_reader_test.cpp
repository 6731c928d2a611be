/*
 * Exercises LoadGrdFromStream on gradient files assembled byte by byte with GrdBuilder, loaded
 * from an in-memory stream and checked through the Grd records appended to a vector. Every file
 * starts with FileStart, which declares how many gradients follow. Each gradient is an object with
 * a declared item count, and the reader maps its keys onto Grd fields and onto colour and
 * transparency stops. The tests fix which shapes are accepted and show that a malformed or cut-off
 * gradient ends the list while earlier gradients stay. Huge counts, or a bad_alloc thrown by the
 * stream (simulated by ExhaustingBuffer), likewise just end the list.
 */
#include <algorithm>
#include <cmath>
#include <new>
#include <sstream>
#include <streambuf>

#include <gtest/gtest.h>

#include "gradients/grd.h"
#include "grd_builder.h"

namespace Ombrix {
namespace {

using test::GrdBuilder;
using Gradients = std::vector<std::shared_ptr<const Grd>>;

// Passes the whole string's length as the byte count the reader may use. The loader's own result
// is ignored, so tests judge a load only by how many gradients were appended.
Gradients Load(const std::string& bytes)
{
    std::istringstream in(bytes);
    Gradients gradients;
    LoadGrdFromStream(in, bytes.size(), gradients);
    return gradients;
}

// The name as stored: big-endian UTF-16 bytes.
std::string StoredName(std::string_view ascii)
{
    // Produces two bytes per character, a zero then the ASCII code; for example, "Sky" becomes 00
    // 53 00 6B 00 79. Grd::name is compared against these raw bytes.
    std::string bytes;
    for (char c : ascii) {
        bytes.push_back('\0');
        bytes.push_back(c);
    }
    return bytes;
}

TEST(GrdReader, ReadsEveryGradientField)
{
    GrdBuilder b;
    // GradientStart(12) matches the items that follow: name, form, interpolation, RndS, ShTr,
    // VctC, Smth, ClrS, Mnm, Mxm and the two stop lists make twelve.
    b.FileStart(1).GradientStart(12).Name("Sky").Form("CstS").Interpolation(2048.5);
    // The false value needs an explicit length of one, since a string_view built from "\x00" alone
    // would be empty.
    b.Long("RndS", 7).Id("ShTr").Type("bool").Raw("\x01").Id("VctC").Type("bool").Raw(std::string_view("\x00", 1));
    b.Long("Smth", 3).Id("ClrS").Type("enum").Id("ClrS").Id("RGBC");
    b.Id("Mnm ").Type("enum").Id("x").Id("y").Id("Mxm ").Type("enum").Id("x").Id("y");
    b.ColorList(2).RgbStop(4096, 10, 20, 30).RgbStop(100, 1, 2, 3);
    b.TransparencyList(2).TransparencyStop(5, 40).TransparencyStop(4000, 100);
    const Gradients gradients = Load(b.Bytes());

    ASSERT_EQ(gradients.size(), 1u);
    const Grd& grd = *gradients[0];
    EXPECT_EQ(grd.name, StoredName("Sky"));
    EXPECT_EQ(grd.form, kGradientCustom);
    // The value 2048.5 comes back exactly, so the interpolation keeps its fraction.
    EXPECT_EQ(grd.interpolation, 2048.5);
    ASSERT_EQ(grd.color_stops.size(), 2u);
    EXPECT_EQ(grd.color_stops[0].location, 4096u);   // file order, not sorted
    EXPECT_EQ(grd.color_stops[0].midpoint, 50u);
    // A stop written by RgbStop is a user stop with the RGB model, and its three channels land in
    // components 0 to 2.
    EXPECT_EQ(grd.color_stops[0].kind, kColorKindUser);
    EXPECT_EQ(grd.color_stops[0].model, kColorModelRgb);
    EXPECT_EQ(grd.color_stops[0].components[0], 10);
    EXPECT_EQ(grd.color_stops[0].components[1], 20);
    EXPECT_EQ(grd.color_stops[0].components[2], 30);
    EXPECT_EQ(grd.color_stops[1].location, 100u);
    ASSERT_EQ(grd.transparency_stops.size(), 2u);
    EXPECT_EQ(grd.transparency_stops[0].location, 5u);
    EXPECT_EQ(grd.transparency_stops[0].opacity, 40);
    EXPECT_EQ(grd.transparency_stops[1].location, 4000u);
}

TEST(GrdReader, ColourClassesFillTheirComponents)
{
    GrdBuilder b;
    // ColorList(6) and each ColorStopStart(3) match the stops below: every stop holds Clr, Lctn
    // and Mdpn, except the last, whose three items are Clr, Type and Lctn.
    b.FileStart(1).GradientStart(1).ColorList(6);
    b.ColorStopStart(3).Id("Clr ").Type("Objc").Header("CMYC", 4);
    // Components are placed by key, not by order. Blck comes first in the file but lands in
    // component 3, so the CMYK stop reads back as {1, 2, 3, 4}.
    b.Double("Blck", 4).Double("Cyn ", 1).Double("Mgnt", 2).Double("Ylw ", 3).Long("Lctn", 1).Long("Mdpn", 0);
    // A grayscale class has one item and fills only component 0; the other three stay zero.
    b.ColorStopStart(3).Id("Clr ").Type("Objc").Header("Grsc", 1).Double("Gry ", 42).Long("Lctn", 2).Long("Mdpn", 0);
    b.ColorStopStart(3).Id("Clr ").Type("Objc").Header("HSBC", 3);
    // The hue is a unit float whose raw F64 follows the unit tag. The value -30 comes back
    // unchanged in the expected table.
    b.Id("H   ").Type("UntF").Raw("#Ang").F64(-30).Double("Strt", 50).Double("Brgh", 60).Long("Lctn", 3).Long("Mdpn", 0);
    b.ColorStopStart(3).Id("Clr ").Type("Objc").Header("LbCl", 3);
    b.Double("Lmnc", 70).Double("A   ", -5).Double("B   ", 6).Long("Lctn", 4).Long("Mdpn", 0);
    // A book colour's four items (Bk, Nm, bookID, bookKey) are all read past; the stop gets the
    // book model with every component left at zero.
    b.ColorStopStart(3).Id("Clr ").Type("Objc").Header("BkCl", 4);
    b.Id("Bk  ").Type("TEXT").Text("Book").Id("Nm  ").Type("TEXT").Text("Ink");
    // bookKey is raw data: a U32 length of 6 followed by six bytes.
    b.Long("bookID", 3000).Id("bookKey").Type("tdta").U32(6).Raw("abcdef").Long("Lctn", 5).Long("Mdpn", 0);
    // A class that is none of the six is left unread; the stop goes on.
    b.ColorStopStart(3).Id("Clr ").Type("Objc").Header("Odd!", 2).StopType("UsrS").Long("Lctn", 6);
    const Gradients gradients = Load(b.Bytes());

    ASSERT_EQ(gradients.size(), 1u);
    const auto& stops = gradients[0]->color_stops;
    ASSERT_EQ(stops.size(), 6u);
    // One expected row per stop in file order; locations were written 1 to 6, hence i + 1 below.
    const struct {
        uint32_t model;
        double components[4];
    } expected[] = {
        {kColorModelCmyk, {1, 2, 3, 4}}, {kColorModelGray, {42, 0, 0, 0}},
        {kColorModelHsb, {-30, 50, 60, 0}}, {kColorModelLab, {70, -5, 6, 0}},
        {kColorModelBook, {0, 0, 0, 0}}, {kColorModelBook, {0, 0, 0, 0}},
    };
    for (size_t i = 0; i < stops.size(); ++i) {
        EXPECT_EQ(stops[i].model, expected[i].model) << i;
        EXPECT_EQ(stops[i].location, i + 1) << i;
        for (int c = 0; c < 4; ++c) EXPECT_EQ(stops[i].components[c], expected[i].components[c]) << i;
    }
}

TEST(GrdReader, StopTypeSetsKindAndColour)
{
    GrdBuilder b;
    b.FileStart(1).GradientStart(1).ColorList(3);
    // BckC and FrgC choose the stop's kind and also give it an RGB colour. The background stop is
    // checked for 255 in components 0 and 2, the foreground stop for 0 in component 1.
    b.ColorStopStart(3).StopType("BckC").Long("Lctn", 1).Long("Mdpn", 2);
    b.ColorStopStart(3).StopType("FrgC").Long("Lctn", 2).Long("Mdpn", 2);
    // A colour after the type overwrites the type's colour, not its kind.
    b.ColorStopStart(3).StopType("BckC").Rgb(1, 2, 3).Long("Lctn", 3);
    const Gradients gradients = Load(b.Bytes());

    ASSERT_EQ(gradients.size(), 1u);
    const auto& stops = gradients[0]->color_stops;
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_EQ(stops[0].kind, kColorKindBackground);
    EXPECT_EQ(stops[0].model, kColorModelRgb);
    EXPECT_EQ(stops[0].components[0], 255);
    EXPECT_EQ(stops[0].components[2], 255);
    EXPECT_EQ(stops[1].kind, kColorKindForeground);
    EXPECT_EQ(stops[1].model, kColorModelRgb);
    EXPECT_EQ(stops[1].components[1], 0);
    EXPECT_EQ(stops[2].kind, kColorKindBackground);
    EXPECT_EQ(stops[2].components[0], 1);
    EXPECT_EQ(stops[2].components[2], 3);
}

TEST(GrdReader, KeysMayBeStoredWithTheirLength)
{
    GrdBuilder b;
    // The outer object is written by hand instead of through GradientStart: class Grdn with one
    // item, whose key follows as an explicit length of 4 and then the four bytes.
    b.FileStart(1).Type("Objc").Header("Grdn", 1);
    // The inner Grad key uses the same explicit-length form, and the reader accepts it just as it
    // accepts a key written with Id.
    b.U32(4).Raw("Grad").Type("Objc").Header("Grdn", 1);
    // Intr arriving as doub 99 in grd.interpolation shows the key was recognised in this form.
    b.U32(4).Raw("Intr").Type("doub").F64(99);
    const Gradients gradients = Load(b.Bytes());
    ASSERT_EQ(gradients.size(), 1u);
    EXPECT_EQ(gradients[0]->interpolation, 99);
}

TEST(GrdReader, OuterHeaderAcceptedByClassOrByCount)
{
    GrdBuilder byClass;
    // Class Grdn is enough, even with a count of 7.
    byClass.FileStart(1).Type("Objc").Header("Grdn", 7).Id("Grad").Type("Objc").Header("Grdn", 0);
    EXPECT_EQ(Load(byClass.Bytes()).size(), 1u);
    GrdBuilder byCount;
    // A count of 1 is enough, even with another class.
    byCount.FileStart(1).Type("Objc").Header("Othr", 1).Id("Grad").Type("Objc").Header("Grdn", 0);
    EXPECT_EQ(Load(byCount.Bytes()).size(), 1u);
    GrdBuilder neither;
    // Class Othr with count 2 satisfies neither condition, so nothing is loaded.
    neither.FileStart(1).Type("Objc").Header("Othr", 2).Id("Grad").Type("Objc").Header("Grdn", 0);
    EXPECT_EQ(Load(neither.Bytes()).size(), 0u);
}

TEST(GrdReader, FileHeaderFailuresGiveNoGradients)
{
    // Runs a given header writer, appends one well-formed gradient and returns how many were
    // loaded, so 1 means the header passed and 0 that it was rejected.
    const auto withStart = [](auto start) {
        GrdBuilder b;
        start(b);
        b.SimpleGradient("g");
        return Load(b.Bytes()).size();
    };
    EXPECT_EQ(withStart([](GrdBuilder& b) { b.FileStart(1); }), 1u);
    // With a second FileStart argument of 4 or 6 the header is rejected.
    EXPECT_EQ(withStart([](GrdBuilder& b) { b.FileStart(1, 4); }), 0u);
    EXPECT_EQ(withStart([](GrdBuilder& b) { b.FileStart(1, 6); }), 0u);
    // A declared count of zero yields nothing even though a gradient follows, so the count bounds
    // the list.
    EXPECT_EQ(withStart([](GrdBuilder& b) { b.FileStart(0); }), 0u);
    EXPECT_EQ(withStart([](GrdBuilder& b) {
                  // The header is written by hand: a four-byte signature, a U16 of 5, 22 zero
                  // bytes, then the GrdL key, the VlLs type and a U32 count. Each of these three
                  // cases alters one part; this one alters the signature.
                  b.Raw("8BGS").U16(5).Raw(std::string(22, '\0')).Id("GrdL").Type("VlLs").U32(1);
              }),
              0u);
    EXPECT_EQ(withStart([](GrdBuilder& b) {
                  b.Raw("8BGR").U16(5).Raw(std::string(22, '\0')).Id("GrdX").Type("VlLs").U32(1);
              }),
              0u);
    EXPECT_EQ(withStart([](GrdBuilder& b) {
                  b.Raw("8BGR").U16(5).Raw(std::string(22, '\0')).Id("GrdL").Type("Objc").U32(1);
              }),
              0u);
    // The explicit length of 12 keeps the embedded zero byte, leaving six bytes of text after the
    // version.
    EXPECT_EQ(Load(std::string("8BGR\0\x05 short", 12)).size(), 0u);   // the skip runs past the end
    EXPECT_EQ(Load("").size(), 0u);
}

// Each damaged second gradient ends the list after the first.
TEST(GrdReader, FailingGradientEndsTheList)
{
    using Damage = void (*)(GrdBuilder&);
    // Each case writes only the damaged second gradient; the loop below supplies the first and
    // third.
    const struct {
        const char* what;
        Damage damage;
    } cases[] = {
        {"unknown gradient key", [](GrdBuilder& b) { b.GradientStart(1).Double("Wat?", 1); }},
        {"wrong type code", [](GrdBuilder& b) { b.GradientStart(1).Long("Intr", 1); }},
        {"unknown form", [](GrdBuilder& b) { b.GradientStart(1).Form("Wavy"); }},
        {"noise form with list minimum",
         [](GrdBuilder& b) {
             // The noise form ClNs with Mnm given as a list of four longs fails, whereas the enum
             // Mnm in ReadsEveryGradientField is accepted.
             b.GradientStart(2).Form("ClNs").Id("Mnm ").Type("VlLs").U32(4);
             for (int i = 0; i < 4; ++i) b.Type("long").U32(0);
         }},
        {"inner class not Grdn",
         [](GrdBuilder& b) { b.Type("Objc").Header("Grdn", 1).Id("Grad").Type("Objc").Header("Grdx", 0); }},
        {"key not Grad",
         [](GrdBuilder& b) { b.Type("Objc").Header("Grdn", 1).Id("Grat").Type("Objc").Header("Grdn", 0); }},
        {"entry not an object", [](GrdBuilder& b) { b.Type("TEXT").Text("x"); }},
        {"grayscale with two items",
         [](GrdBuilder& b) {
             // The Grsc class declares two items, one more than grayscale takes, so the stop fails
             // even though both items are valid Gry values.
             b.GradientStart(1).ColorList(1).ColorStopStart(3).Id("Clr ").Type("Objc").Header("Grsc", 2);
             b.Double("Gry ", 1).Double("Gry ", 2).Long("Lctn", 0).Long("Mdpn", 0);
         }},
        {"colour component of another type",
         [](GrdBuilder& b) {
             b.GradientStart(1).ColorList(1).ColorStopStart(3).Id("Clr ").Type("Objc").Header("RGBC", 3);
             // Rd given as long instead of doub fails the gradient, while an unlisted key inside a
             // colour is only passed over.
             b.Long("Rd  ", 1).Double("Grn ", 2).Double("Bl  ", 3).Long("Lctn", 0).Long("Mdpn", 0);
         }},
        {"stop with two items",
         [](GrdBuilder& b) { b.GradientStart(1).ColorList(1).ColorStopStart(2).Long("Lctn", 0).Long("Mdpn", 0); }},
        {"stop class not Clrt",
         [](GrdBuilder& b) { b.GradientStart(1).ColorList(1).Type("Objc").Header("Clrx", 3); }},
        {"stop with an unknown key",
         [](GrdBuilder& b) {
             // With three items declared, the unknown key Huh? is the third item read, and it
             // fails the stop.
             b.GradientStart(1).ColorList(1).ColorStopStart(3).Long("Lctn", 0).Long("Mdpn", 0).Long("Huh?", 0);
         }},
        {"stop type not enum",
         [](GrdBuilder& b) {
             b.GradientStart(1).ColorList(1).ColorStopStart(3).Long("Type", 0).Long("Lctn", 0).Long("Mdpn", 0);
         }},
        {"opacity as doub",
         [](GrdBuilder& b) {
             // A TrnS object whose opacity is written as doub is rejected.
             b.GradientStart(1).TransparencyList(1).Type("Objc").Header("TrnS", 3);
             b.Double("Opct", 50).Long("Lctn", 0).Long("Mdpn", 0);
         }},
        {"transparency stop with four items",
         [](GrdBuilder& b) { b.GradientStart(1).TransparencyList(1).Type("Objc").Header("TrnS", 4); }},
        {"transparency stop with an unknown key",
         [](GrdBuilder& b) {
             // As in the colour case, Huh? is the third of three declared items.
             b.GradientStart(1).TransparencyList(1).Type("Objc").Header("TrnS", 3);
             b.Long("Lctn", 0).Long("Mdpn", 0).Long("Huh?", 0);
         }},
    };
    // FileStart(3) announces three gradients, yet only the first survives: the damaged second ends
    // the read, so the well-formed third is never reached.
    for (const auto& c : cases) {
        GrdBuilder b;
        b.FileStart(3).SimpleGradient("first");
        c.damage(b);
        b.SimpleGradient("third");
        const Gradients gradients = Load(b.Bytes());
        ASSERT_EQ(gradients.size(), 1u) << c.what;
        EXPECT_EQ(gradients[0]->name, StoredName("first")) << c.what;
    }
}

// An unlisted key inside a colour is passed over without reading a value:
// the next item's key follows directly.
TEST(GrdReader, UnlistedColourKeyIsPassedOver)
{
    GrdBuilder b;
    b.FileStart(1).GradientStart(1).ColorList(1).ColorStopStart(3);
    // Xtra takes one of the three declared items, so Grn never appears and component 1 stays 0,
    // while Bl after it is still read as the third item.
    b.Id("Clr ").Type("Objc").Header("RGBC", 3).Double("Rd  ", 9).Id("Xtra").Type("doub").Double("Bl  ", 7);
    b.Long("Lctn", 11).Long("Mdpn", 12);
    const Gradients gradients = Load(b.Bytes());
    ASSERT_EQ(gradients.size(), 1u);
    const GrdColorStop& stop = gradients[0]->color_stops.at(0);
    EXPECT_EQ(stop.components[0], 9);
    EXPECT_EQ(stop.components[1], 0);
    EXPECT_EQ(stop.components[2], 7);
    EXPECT_EQ(stop.location, 11u);
}

// Counts and lengths far beyond the file fail the read without allocating
// from them (ASan would report an allocation of that size).
TEST(GrdReader, AbsurdCountsAndLengthsFail)
{
    using Damage = void (*)(GrdBuilder&);
    // Each case follows a good first gradient, so a result of exactly one shows the absurd value
    // failed only the second gradient.
    const Damage cases[] = {
        [](GrdBuilder& b) { b.GradientStart(0xFFFFFFFF); },
        [](GrdBuilder& b) { b.GradientStart(1).Id("Nm  ").Type("TEXT").U32(0xFFFFFFFF); },
        [](GrdBuilder& b) { b.GradientStart(1).U32(0xFFFFFFF0).Raw("Intr"); },
        [](GrdBuilder& b) { b.GradientStart(1).ColorList(0xFFFFFFFF).RgbStop(0, 1, 2, 3); },
        [](GrdBuilder& b) { b.GradientStart(1).TransparencyList(0x7FFFFFFF).TransparencyStop(0, 1); },
        [](GrdBuilder& b) {
            // A bookKey raw-data length of 0xFFFFFFFF inside a book colour.
            b.GradientStart(1).ColorList(1).ColorStopStart(3).Id("Clr ").Type("Objc").Header("BkCl", 4);
            b.Id("bookKey").Type("tdta").U32(0xFFFFFFFF);
        },
        [](GrdBuilder& b) { b.Type("Objc").Text("").U32(0x7FFFFFFF); },
    };
    for (const Damage& damage : cases) {
        GrdBuilder b;
        // The file's own gradient count is 0xFFFFFFFF as well, so that count is not allocated from
        // either.
        b.FileStart(0xFFFFFFFF).SimpleGradient("first");
        damage(b);
        EXPECT_EQ(Load(b.Bytes()).size(), 1u);
    }
}

// Cut anywhere, a file of two gradients yields exactly the gradients that
// are complete before the cut.
TEST(GrdReader, TruncationKeepsCompleteGradients)
{
    GrdBuilder header;
    header.FileStart(2);
    GrdBuilder one;
    one.FileStart(2).SimpleGradient("a");
    GrdBuilder two;
    // The bytes of one are a prefix of those of two, since both start with FileStart(2) and the
    // same gradient a.
    two.FileStart(2).SimpleGradient("a").SimpleGradient("b");
    const std::string& bytes = two.Bytes();
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        // Full length gives 2. Any cut at or past the end of gradient a gives 1, including the cut
        // exactly there, where the file still promises a second gradient. Any earlier cut gives 0.
        const size_t expected = cut == bytes.size() ? 2 : cut >= one.Bytes().size() ? 1 : 0;
        ASSERT_EQ(Load(bytes.substr(0, cut)).size(), expected) << "cut at " << cut;
    }
}

// A stream over bytes whose reads and seeks throw std::bad_alloc once they
// reach the given offset, as running out of memory part-way through a load.
class ExhaustingBuffer : public std::streambuf {
public:
    // The get area covers only the first min(limit, size) bytes, so the stream never hands out
    // bytes past the limit.
    ExhaustingBuffer(std::string bytes, size_t limit) : bytes_(std::move(bytes))
    {
        setg(bytes_.data(), bytes_.data(), bytes_.data() + std::min(limit, bytes_.size()));
    }

protected:
    int_type underflow() override
    {
        // Reached only when the get area is used up, which here means the limit was hit.
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        throw std::bad_alloc();
    }
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override
    {
        // Only forward, current-relative seeks that stay inside the window succeed; a skip
        // reaching past the limit throws just as a read would.
        if (dir != std::ios_base::cur || off < 0 || off > egptr() - gptr()) throw std::bad_alloc();
        gbump(int(off));
        // Reports the absolute position as the distance from the buffer's start.
        return pos_type(gptr() - eback());
    }

private:
    std::string bytes_;
};

// Memory running out while a gradient is read ends the list like a short
// read: the gradients read before stay, and nothing escapes the load.
TEST(GrdReader, MemoryExhaustionKeepsCompleteGradients)
{
    GrdBuilder header;
    header.FileStart(2);
    GrdBuilder one;
    one.FileStart(2).SimpleGradient("a");
    GrdBuilder two;
    two.FileStart(2).SimpleGradient("a").SimpleGradient("b");
    const std::string& bytes = two.Bytes();
    // Limits start at the header's size, so the header always reads and every exhaustion falls
    // inside a gradient. The full length is excluded.
    for (size_t limit = header.Bytes().size(); limit < bytes.size(); ++limit) {
        ExhaustingBuffer buffer(bytes, limit);
        std::istream in(&buffer);
        // istream catches exceptions from its buffer and sets badbit; with badbit in the mask it
        // rethrows them, so bad_alloc reaches LoadGrdFromStream, which must not let it out.
        in.exceptions(std::ios::badbit);   // the buffer's exception reaches the reader
        Gradients gradients;
        ASSERT_NO_THROW(LoadGrdFromStream(in, bytes.size(), gradients)) << "limit " << limit;
        // Once gradient a's bytes fit within the limit it is kept; below that, nothing is.
        const size_t expected = limit >= one.Bytes().size() ? 1 : 0;
        ASSERT_EQ(gradients.size(), expected) << "limit " << limit;
    }
}

}  // namespace
}  // namespace Ombrix
