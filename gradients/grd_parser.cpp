/*
 * Parses one entry of an action-descriptor gradient list into a Grd. An outer "Grdn" descriptor
 * wraps a "Grad" object whose items are matched by key and type against a table. The colour and
 * transparency lists are each a count followed by "Clrt" or "TrnS" descriptors. A colour stop's
 * "Clr " descriptor is decoded through a per-class table into the stop's model and raw components.
 * Every function returns false at the first unexpected key, type or short read, and callers stop
 * there without resynchronising.
 */
#include "grd_parser.h"

#include <cstring>
#include <string_view>

namespace Ombrix {

namespace {

// The colour classes a stop may hold and the items each one carries.
struct ColorItemLayout {
    std::string_view key;
    std::string_view type;
    int component;   // index into the stop's components, or -1: read and discarded
};

struct ColorClassLayout {
    // Compared with the class ID of the "Clr " descriptor; item_count must equal that descriptor's
    // item count.
    std::string_view class_id;
    uint32_t model;
    uint32_t item_count;
    ColorItemLayout items[4];
};

// Components are stored unscaled, as read. The book class maps every item to -1, so it carries no
// components and only its model marks it.
constexpr ColorClassLayout kColorClasses[] = {
    {"BkCl", kColorModelBook, 4,
     {{"Bk  ", "TEXT", -1}, {"Nm  ", "TEXT", -1}, {"bookID", "long", -1}, {"bookKey", "tdta", -1}}},
    {"CMYC", kColorModelCmyk, 4,
     {{"Cyn ", "doub", 0}, {"Mgnt", "doub", 1}, {"Ylw ", "doub", 2}, {"Blck", "doub", 3}}},
    {"Grsc", kColorModelGray, 1, {{"Gry ", "doub", 0}}},
    {"HSBC", kColorModelHsb, 3, {{"H   ", "UntF", 0}, {"Strt", "doub", 1}, {"Brgh", "doub", 2}}},
    {"LbCl", kColorModelLab, 3, {{"Lmnc", "doub", 0}, {"A   ", "doub", 1}, {"B   ", "doub", 2}}},
    {"RGBC", kColorModelRgb, 3, {{"Rd  ", "doub", 0}, {"Grn ", "doub", 1}, {"Bl  ", "doub", 2}}},
};

// The items a gradient descriptor may hold.
enum class GradientItem { Name, Form, Interpolation, ColorStops, TransparencyStops, Long, Bool, Enum };

struct GradientItemLayout {
    std::string_view key;
    std::string_view type;
    GradientItem item;
};

// Lookup keeps the last matching key, so keys must stay distinct. Items tagged Long, Bool and Enum
// are read only to move past them.
constexpr GradientItemLayout kGradientItems[] = {
    {"Nm  ", "TEXT", GradientItem::Name},
    {"GrdF", "enum", GradientItem::Form},
    {"Intr", "doub", GradientItem::Interpolation},
    {"Clrs", "VlLs", GradientItem::ColorStops},
    {"Trns", "VlLs", GradientItem::TransparencyStops},
    {"RndS", "long", GradientItem::Long},
    {"ShTr", "bool", GradientItem::Bool},
    {"VctC", "bool", GradientItem::Bool},
    {"Smth", "long", GradientItem::Long},
    {"ClrS", "enum", GradientItem::Enum},
    {"Mnm ", "enum", GradientItem::Enum},
    {"Mxm ", "enum", GradientItem::Enum},
};

// Reads a value of one of the component types; a double lands in target
// when one is given, everything else is read and dropped.
bool ReadComponentValue(GrdStream& stream, std::string_view type, double* target)
{
    // target is written only after a successful read of a doub or UntF.
    double value = 0;
    if (type == "doub") {
        if (!ReadF64BE(stream, value)) return false;
    } else if (type == "UntF") {
        UnitFloat unit_float;
        if (!ReadUnitFloat(stream, unit_float)) return false;
        value = unit_float.value;
    } else if (type == "TEXT") {
        std::string text;
        return ReadUnicodeText(stream, text);
    } else if (type == "long") {
        uint32_t ignored;
        return ReadU32BE(stream, ignored);
    } else if (type == "tdta") {
        uint32_t length;
        // tdta is skipped by its stated length, and Skip fails if that length exceeds what
        // remains.
        return ReadU32BE(stream, length) && stream.Skip(length);
    } else {
        return false;
    }
    if (target != nullptr) *target = value;
    return true;
}

// The items of a "Clr " descriptor of a known class.
bool ParseColorItems(GrdStream& stream, const ColorClassLayout& layout, uint32_t item_count,
                     GrdColorStop& stop)
{
    stop.model = layout.model;
    // The model is set before the count check, but a false return ends the whole list anyway.
    if (item_count != layout.item_count) return false;
    ItemTag tag;
    for (uint32_t i = 0; i < item_count; ++i) {
        if (!ReadItemTag(stream, tag)) return false;
        const ColorItemLayout* item = nullptr;
        for (uint32_t k = 0; k < layout.item_count; ++k) {
            if (layout.items[k].key == tag.key) item = &layout.items[k];
        }
        // An unlisted key is passed over without reading its value.
        if (item == nullptr) continue;
        if (tag.type != item->type) return false;
        // Items mapped to -1 get a null target, so their value is read and dropped.
        double* target = item->component >= 0 ? &stop.components[item->component] : nullptr;
        if (!ReadComponentValue(stream, item->type, target)) return false;
    }
    return true;
}

bool ReadLong(GrdStream& stream, const ItemTag& tag, uint32_t& value)
{
    return tag.type == "long" && ReadU32BE(stream, value);
}

bool ReadObjectType(GrdStream& stream)
{
    std::string type;
    return ReadTypeCode(stream, type) && type == "Objc";
}

}  // namespace

// Shared by the file's top-level gradient list and by ReadLongList.
bool ReadListHeader(GrdStream& stream, uint32_t& count)
{
    ItemTag tag;
    return ReadItemTag(stream, tag) && tag.key == "GrdL" && tag.type == "VlLs" &&
           ReadU32BE(stream, count);
}

bool ReadLongList(GrdStream& stream, std::vector<uint32_t>& values)
{
    uint32_t count;
    if (!ReadListHeader(stream, count)) return false;
    std::string type;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t value;
        // Every element carries its own "long" type code ahead of its value.
        if (!ReadTypeCode(stream, type) || type != "long" || !ReadU32BE(stream, value)) return false;
        values.push_back(value);
    }
    return true;
}

bool ParseColor(GrdStream& stream, uint32_t item_count, GrdColorStop& stop)
{
    ItemTag tag;
    for (uint32_t i = 0; i < item_count; ++i) {
        if (!ReadItemTag(stream, tag)) return false;
        if (tag.key == "Clr ") {
            // The item's type code is not checked; a descriptor follows.
            DescriptorHeader header;
            if (!ReadDescriptorHeader(stream, header)) return false;
            // A linear scan over the class table compares the descriptor's class ID with each
            // entry.
            for (const ColorClassLayout& layout : kColorClasses) {
                if (layout.class_id == header.class_id) {
                    if (!ParseColorItems(stream, layout, header.item_count, stop)) return false;
                    break;
                }
            }
            // A class that is none of the six is left unread.
        } else if (tag.key == "Type") {
            ItemTag value;
            if (tag.type != "enum" || !ReadEnumValue(stream, value)) return false;
            // User colours keep what "Clr " stored. Background and foreground replace the model
            // and the first three components with fixed RGB: 255 each, white after StopColor
            // divides by 255, or 0, black. Whichever of "Clr " and "Type" comes later decides the
            // model.
            if (value.type == "UsrS") {
                stop.kind = kColorKindUser;
            } else if (value.type == "BckC" || value.type == "FrgC") {
                const bool background = value.type == "BckC";
                stop.kind = background ? kColorKindBackground : kColorKindForeground;
                stop.model = kColorModelRgb;
                for (int c = 0; c < 3; ++c) stop.components[c] = background ? 255.0 : 0.0;
            }
        } else if (tag.key == "Lctn") {
            if (!ReadLong(stream, tag, stop.location)) return false;
        } else if (tag.key == "Mdpn") {
            if (!ReadLong(stream, tag, stop.midpoint)) return false;
        } else {
            // Any key other than these four rejects the stop, and with it the gradient.
            return false;
        }
    }
    return true;
}

bool ParseColorStop(GrdStream& stream, std::vector<GrdColorStop>& stops)
{
    uint32_t count;
    if (!ReadU32BE(stream, count)) return false;
    DescriptorHeader header;
    for (uint32_t i = 0; i < count; ++i) {
        if (!ReadObjectType(stream) || !ReadDescriptorHeader(stream, header)) return false;
        // ParseColor is told to read exactly this many items.
        if (header.class_id != "Clrt" || (header.item_count != 3 && header.item_count != 4)) {
            return false;
        }
        GrdColorStop stop;
        if (!ParseColor(stream, header.item_count, stop)) return false;
        stops.push_back(stop);
    }
    return true;
}

bool ParseTransparencyStop(GrdStream& stream, std::vector<GrdTransparencyStop>& stops)
{
    uint32_t count;
    if (!ReadU32BE(stream, count)) return false;
    DescriptorHeader header;
    ItemTag tag;
    for (uint32_t i = 0; i < count; ++i) {
        if (!ReadObjectType(stream) || !ReadDescriptorHeader(stream, header)) return false;
        // The three items may come in any order; a repeated key overwrites the earlier value.
        if (header.class_id != "TrnS" || header.item_count != 3) return false;
        GrdTransparencyStop stop;
        for (uint32_t k = 0; k < 3; ++k) {
            if (!ReadItemTag(stream, tag)) return false;
            if (tag.key == "Lctn") {
                if (!ReadLong(stream, tag, stop.location)) return false;
            } else if (tag.key == "Mdpn") {
                if (!ReadLong(stream, tag, stop.midpoint)) return false;
            } else if (tag.key == "Opct") {
                UnitFloat opacity;
                if (tag.type != "UntF" || !ReadUnitFloat(stream, opacity)) return false;
                // The unit code is read and dropped; only the number is kept, and StopOpacity
                // later treats it as percent.
                stop.opacity = opacity.value;
            } else {
                return false;
            }
        }
        stops.push_back(stop);
    }
    return true;
}

bool ParseGradient(GrdStream& stream, Grd& grd)
{
    DescriptorHeader header;
    if (!ReadObjectType(stream) || !ReadDescriptorHeader(stream, header)) return false;
    if (header.class_id != "Grdn" && header.item_count != 1) return false;

    ItemTag tag;
    // The outer descriptor holds a "Grad" item of type Objc, and its nested "Grdn" descriptor
    // lists the gradient's own items.
    if (!ReadItemTag(stream, tag) || tag.key != "Grad" || tag.type != "Objc") return false;
    if (!ReadDescriptorHeader(stream, header) || header.class_id != "Grdn") return false;

    // header now holds the nested descriptor, so this is its item count.
    for (uint32_t i = 0; i < header.item_count; ++i) {
        if (!ReadItemTag(stream, tag)) return false;
        const GradientItemLayout* layout = nullptr;
        for (const GradientItemLayout& candidate : kGradientItems) {
            if (candidate.key == tag.key) layout = &candidate;
        }
        // An unknown key or a type that differs from the table rejects the whole gradient.
        if (layout == nullptr || tag.type != layout->type) return false;

        bool ok = false;
        switch (layout->item) {
        case GradientItem::Name: ok = ReadUnicodeText(stream, grd.name); break;
        case GradientItem::Form: {
            ItemTag value;
            ok = ReadEnumValue(stream, value);
            // Only the custom and noise forms are accepted; any other value fails.
            if (ok && value.type == "CstS") {
                grd.form = kGradientCustom;
            } else if (ok && value.type == "ClNs") {
                grd.form = kGradientNoise;
            } else {
                ok = false;
            }
            break;
        }
        // Stored raw; the evaluator later divides it by 4096 and clamps it.
        case GradientItem::Interpolation: ok = ReadF64BE(stream, grd.interpolation); break;
        case GradientItem::ColorStops: ok = ParseColorStop(stream, grd.color_stops); break;
        case GradientItem::TransparencyStops:
            ok = ParseTransparencyStop(stream, grd.transparency_stops);
            break;
        case GradientItem::Long: {
            uint32_t ignored;
            ok = ReadU32BE(stream, ignored);
            break;
        }
        case GradientItem::Bool: {
            uint8_t ignored;
            ok = ReadByte(stream, ignored);
            break;
        }
        case GradientItem::Enum: {
            ItemTag ignored;
            ok = ReadEnumValue(stream, ignored);
            break;
        }
        }
        if (!ok) return false;
    }
    return true;
}

}  // namespace Ombrix
