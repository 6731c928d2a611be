/*
 * Turns command-line text into values for the host's parameters, describes the registered
 * parameters for a listing, and suggests the nearest parameter names for a mistyped one. The
 * trimming, lowering and digit-scanning helpers feed the strict number grammars, which ParseValue
 * uses according to each parameter's type. EditDistance underlies both NameDistance and
 * ClosestNames. The functions share no state and may be called in any order.
 */
#include "options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "inputs.h"

namespace ombrix_render {

namespace {

// The cast to uint8_t keeps bytes above 127 from reaching std::tolower as negative values, which
// it does not accept.
std::string Lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

// Only spaces and tabs are stripped, so "  12\t" becomes "12". Text that is all blanks gives "",
// and the length passed to substr is the last kept index minus the first, plus one.
std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// Advances AT past a run of ASCII digits and leaves it on the first non-digit. The result is true
// only when at least one digit was consumed.
bool Digits(const std::string& t, size_t* at)
{
    const size_t start = *at;
    while (*at < t.size() && std::isdigit(uint8_t(t[*at]))) ++*at;
    return *at > start;
}

// The text must be an optional sign followed by digits up to the end. "-12" passes with AT at 1
// and then at 3, which is the size; "+" alone and "1.0" fail. strtod parses only text already
// checked, and isfinite refuses digit strings so long that strtod returns infinity.
bool WholeNumber(const std::string& text, double* v)
{
    const std::string t = Trim(text);
    size_t at = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    if (!Digits(t, &at) || at != t.size()) return false;
    *v = std::strtod(t.c_str(), nullptr);
    return std::isfinite(*v);
}

// Digits are needed before or after the point, or both: "5." and ".5" pass, while "." fails. An
// exponent must have digits, so "1.5e3" gives 1500 but "1e" fails, as does any trailing text.
bool Decimal(const std::string& text, double* v)
{
    const std::string t = Trim(text);
    size_t at = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    const bool whole = Digits(t, &at);
    bool fraction = false;
    if (at < t.size() && t[at] == '.') {
        ++at;
        fraction = Digits(t, &at);
    }
    if (!whole && !fraction) return false;
    if (at < t.size() && (t[at] == 'e' || t[at] == 'E')) {
        ++at;
        if (at < t.size() && (t[at] == '+' || t[at] == '-')) ++at;
        if (!Digits(t, &at)) return false;
    }
    if (at != t.size()) return false;
    *v = std::strtod(t.c_str(), nullptr);
    return std::isfinite(*v);
}

// The largest point coordinate a fixed-point (16.16) value holds, in whole
// pixels, like the other fixed-point controls' ranges.
constexpr double kMaxPointPixels = 32767;

// Prints up to ten significant digits with no trailing zeros: 100 prints as "100" and 0.5 as
// "0.5".
std::string Show(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// Splits at the first comma, so "10,20" gives 10 and 20. With a second comma, as in "1,2,3", the
// second part holds "2,3", which Decimal refuses.
bool Pair(const std::string& text, double* a, double* b)
{
    const size_t comma = text.find(',');
    return comma != std::string::npos && Decimal(text.substr(0, comma), a) &&
           Decimal(text.substr(comma + 1), b);
}

// Takes either "#rrggbb" or "r,g,b". Alpha is always 255, the first field of the pixel. For
// example, "#ff8000" builds v = 0xff8000, and its bytes give red 255, green 128 and blue 0.
bool Color(const std::string& text, PF_Pixel8* c)
{
    const std::string t = Trim(text);
    if (t.size() == 7 && t[0] == '#') {
        unsigned v = 0;
        for (size_t i = 1; i < 7; ++i) {
            if (!std::isxdigit(uint8_t(t[i]))) return false;
            v = v * 16 + unsigned(std::isdigit(uint8_t(t[i])) ? t[i] - '0' : std::tolower(t[i]) - 'a' + 10);
        }
        *c = {255, uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
        return true;
    }
    std::vector<std::string> parts;
    std::istringstream in(t);
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
    // getline drops a trailing empty field, so "1,2,3," would split into three parts and pass; the
    // back() test refuses it. For empty text the size test fails first, so back() is never reached
    // on an empty string.
    if (parts.size() != 3 || t.back() == ',') return false;
    double rgb[3];
    for (int k = 0; k < 3; ++k)
        if (!WholeNumber(parts[size_t(k)], &rgb[k]) || rgb[k] < 0 || rgb[k] > 255) return false;
    *c = {255, uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2])};
    return true;
}

// These are the kind names shown in the parameter listing; any type not listed here shows as
// "other".
const char* KindName(PF_ParamType type)
{
    switch (type) {
    case PF_Param_LAYER: return "layer";
    case PF_Param_SLIDER: return "slider";
    case PF_Param_FIX_SLIDER: return "fixed slider";
    case PF_Param_ANGLE: return "angle";
    case PF_Param_CHECKBOX: return "checkbox";
    case PF_Param_COLOR: return "color";
    case PF_Param_POINT: return "point";
    case PF_Param_POPUP: return "popup";
    case PF_Param_FLOAT_SLIDER: return "float slider";
    case PF_Param_ARBITRARY_DATA: return "file path";
    case PF_Param_GROUP_START: return "group";
    case PF_Param_GROUP_END: return "group end";
    case PF_Param_BUTTON: return "button";
    default: return "other";
    }
}

// The items that can be chosen, "|"-separated.
std::string ChoosableItems(const hostemu::ParamInfo& p)
{
    std::string items;
    for (const std::string& s : p.popup_items)
        if (!IsSeparator(s)) items += (items.empty() ? "" : "|") + s;
    return items;
}

// This is the Levenshtein distance kept in a single row: row[j] holds the cost of turning the
// first i letters of A into the first j letters of B. DIAGONAL saves the previous row's value at
// j-1 before it is overwritten. For example, "gain" and "grain" are 1 apart, one inserted letter.
size_t EditDistance(const std::string& a, const std::string& b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

bool ParseWholeNumber(const std::string& text, double* v) { return WholeNumber(text, v); }
bool ParseDecimal(const std::string& text, double* v) { return Decimal(text, v); }

// An item is a separator when it begins with "(-". rfind starting at position 0 tests only the
// prefix.
bool IsSeparator(const std::string& item) { return item.rfind("(-", 0) == 0; }

// Both names are lowered first, so "Size" and "size" are 0 apart.
size_t NameDistance(const std::string& a, const std::string& b) { return EditDistance(Lower(a), Lower(b)); }

// Dispatches on the parameter's type, and each case applies that control's own form and range.
// VALUE is written only on success. On failure, ERROR names the parameter, the expected form and
// the text as given.
bool ParseValue(const hostemu::ParamInfo& param, const std::string& text, hostemu::Depth depth,
                hostemu::Value* value, std::string* error)
{
    const PF_ParamDef& d = param.def;
    // Builds the message and returns false, so that each case can end with a single return of
    // fail(...).
    auto fail = [&](const std::string& what) {
        *error = "parameter \"" + param.name + "\": " + what + ", got \"" + text + "\"";
        return false;
    };
    double v = 0;
    switch (d.param_type) {
    case PF_Param_SLIDER: {
        const double lo = d.u.sd.valid_min, hi = d.u.sd.valid_max;
        const std::string range = "a whole number from " + Show(lo) + " to " + Show(hi);
        // The slider's valid range bounds the value. With 0 to 100, "101" fails, and so does
        // "50.0", because it is not a whole number.
        if (!WholeNumber(text, &v) || v < lo || v > hi) return fail("expected " + range);
        *value = hostemu::Value::Number(v);
        return true;
    }
    case PF_Param_FLOAT_SLIDER: {
        const double lo = d.u.fs_d.valid_min, hi = d.u.fs_d.valid_max;
        const std::string range = "a decimal number from " + Show(lo) + " to " + Show(hi);
        if (!Decimal(text, &v) || v < lo || v > hi) return fail("expected " + range);
        *value = hostemu::Value::Number(v);
        return true;
    }
    case PF_Param_ANGLE:
        // Any number of turns, as far as the host's fixed-point angle holds.
        if (!Decimal(text, &v) || std::fabs(v) > 32767)
            return fail("expected an angle in degrees from -32767 to 32767");
        *value = hostemu::Value::Number(v);
        return true;
    // The value is bounded only by the fixed-point limit, the same one as for angles.
    case PF_Param_FIX_SLIDER:
        if (!Decimal(text, &v) || std::fabs(v) > 32767)
            return fail("expected a decimal number from -32767 to 32767");
        *value = hostemu::Value::Number(v);
        return true;
    // The words are trimmed and matched without regard to case, so " ON " counts as on.
    case PF_Param_CHECKBOX: {
        const std::string t = Lower(Trim(text));
        if (t == "on" || t == "true" || t == "yes" || t == "1") v = 1;
        else if (t == "off" || t == "false" || t == "no" || t == "0") v = 0;
        else return fail("expected on or off");
        *value = hostemu::Value::Number(v);
        return true;
    }
    // An item's name is tried before its number. With items Low, (-, High, the text "high" gives
    // 3, "2" fails as a separator line, and "4" fails as out of range.
    case PF_Param_POPUP: {
        const std::string t = Lower(Trim(text));
        size_t chosen = 0;   // 1-based
        // The loop stops at the first match, so when two items share a name, the earlier one is
        // chosen.
        for (size_t i = 0; i < param.popup_items.size() && !chosen; ++i)
            if (Lower(param.popup_items[i]) == t) chosen = i + 1;
        // The number is tried only when no name matched, so an item whose name is "2" wins over
        // item 2.
        if (!chosen && WholeNumber(text, &v) && v >= 1 && v <= double(param.popup_items.size()))
            chosen = size_t(v);
        if (chosen && IsSeparator(param.popup_items[chosen - 1]))
            return fail("item " + std::to_string(chosen) + " is a separator line and cannot be chosen;"
                        " expected an item of " + ChoosableItems(param) + " or its number");
        if (!chosen) return fail("expected an item of " + ChoosableItems(param) + " or its number");
        *value = hostemu::Value::Number(double(chosen));
        return true;
    }
    case PF_Param_COLOR: {
        PF_Pixel8 c;
        if (!Color(text, &c)) return fail("expected #rrggbb or r,g,b with whole numbers 0 to 255");
        *value = hostemu::Value::Color(c.red, c.green, c.blue);
        return true;
    }
    case PF_Param_POINT: {
        // As far as the host's fixed-point coordinates hold.
        double x, y;
        if (!Pair(text, &x, &y) || std::fabs(x) > kMaxPointPixels || std::fabs(y) > kMaxPointPixels)
            return fail("expected x,y in layer pixels, each from -32767 to 32767");
        *value = hostemu::Value::Point(x, y);
        return true;
    }
    case PF_Param_LAYER: {
        // An empty name is a variable left unset, not a wish for no layer.
        if (Trim(text).empty()) return fail("expected a PNG file, or none for no layer");
        // "none" is matched without regard to case and selects no layer at all.
        if (Lower(Trim(text)) == "none") {
            *value = hostemu::Value::NoLayer();
            return true;
        }
        hostemu::Image image;
        std::string why;
        if (!ReadLayerPng(text, depth, &image, &why)) return fail(why);
        *value = hostemu::Value::Layer(std::move(image));
        return true;
    }
    // Any text is taken as the path, with no check here.
    case PF_Param_ARBITRARY_DATA:
        *value = hostemu::Value::Text(text);
        return true;
    default:
        return fail("this parameter takes no value");
    }
}

// Writes tab-separated lines. Angle and point defaults are stored as 16.16 fixed-point values and
// are divided by 65536 for display. A point default is stored as a percentage of the layer: x 50
// on a 1920-wide layer is shown as 960.
std::string DescribeParams(const std::vector<hostemu::ParamInfo>& params, int layer_width,
                           int layer_height)
{
    std::ostringstream out;
    for (const hostemu::ParamInfo& p : params) {
        const PF_ParamDef& d = p.def;
        out << p.index << "\t" << (p.name.empty() ? "(unnamed)" : p.name) << "\t"
            << KindName(d.param_type);
        switch (d.param_type) {
        case PF_Param_SLIDER:
            out << "\tdefault " << d.u.sd.dephault << ", a whole number " << d.u.sd.valid_min << " to "
                << d.u.sd.valid_max;
            break;
        case PF_Param_FLOAT_SLIDER:
            out << "\tdefault " << Show(d.u.fs_d.dephault) << ", " << Show(d.u.fs_d.valid_min) << " to "
                << Show(d.u.fs_d.valid_max);
            break;
        case PF_Param_ANGLE:
            out << "\tdefault " << Show(d.u.ad.dephault / 65536.0) << " degrees";
            break;
        case PF_Param_CHECKBOX:
            out << "\tdefault " << (d.u.bd.dephault ? "on" : "off");
            break;
        case PF_Param_COLOR: {
            char hex[8];
            std::snprintf(hex, sizeof hex, "#%02x%02x%02x", d.u.cd.dephault.red, d.u.cd.dephault.green,
                          d.u.cd.dephault.blue);
            out << "\tdefault " << hex;
            break;
        }
        case PF_Param_POINT:
            // Stored as whole percentages of the layer; --set takes pixels.
            out << "\tdefault " << Show(d.u.td.x_dephault / 65536.0 / 100.0 * layer_width) << ","
                << Show(d.u.td.y_dephault / 65536.0 / 100.0 * layer_height) << " (layer pixels, "
                << layer_width << " x " << layer_height << " layer)";
            break;
        case PF_Param_POPUP: {
            const int item = d.u.pd.dephault;
            out << "\tdefault ";
            // A default that is outside the item list is shown by its number.
            if (item >= 1 && size_t(item) <= p.popup_items.size()) out << p.popup_items[size_t(item) - 1];
            else out << "item " << item;
            out << "; items " << ChoosableItems(p);
            break;
        }
        case PF_Param_LAYER:
            // Index 0 is the effect's own input layer, which is set by -i rather than by --set.
            if (p.index == 0) out << "\tthe input layer (-i)";
            else out << "\ta PNG file (--layer), or none";
            break;
        case PF_Param_ARBITRARY_DATA:
            out << "\ta file path";
            break;
        default:
            break;
        }
        out << "\n";
    }
    return out.str();
}

// Leaves out the input layer, unnamed parameters, groups and buttons, none of which take a value,
// then ranks the remaining names.
std::vector<std::string> ClosestNames(const std::vector<hostemu::ParamInfo>& params,
                                      const std::string& name, size_t count)
{
    std::vector<std::string> names;
    for (const hostemu::ParamInfo& p : params) {
        const PF_ParamType t = p.def.param_type;
        if (p.index == 0 || p.name.empty() || t == PF_Param_GROUP_START || t == PF_Param_GROUP_END ||
            t == PF_Param_BUTTON)
            continue;
        names.push_back(p.name);
    }
    return ClosestNames(names, name, count);
}

// A repeated candidate is scored once. stable_sort keeps the candidates' own order among equal
// distances, and a COUNT of 0 gives an empty list.
std::vector<std::string> ClosestNames(const std::vector<std::string>& candidates, const std::string& name,
                                      size_t count)
{
    std::vector<std::pair<size_t, std::string>> scored;
    for (const std::string& candidate : candidates) {
        const bool seen = std::any_of(scored.begin(), scored.end(),
                                      [&](const auto& s) { return s.second == candidate; });
        if (!seen) scored.push_back({EditDistance(Lower(name), Lower(candidate)), candidate});
    }
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (size_t i = 0; i < scored.size() && i < count; ++i) names.push_back(scored[i].second);
    return names;
}

}  // namespace ombrix_render
