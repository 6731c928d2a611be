// Saving and loading a project: every instance's parameter values in a
// small text file, one line per value:
//
//   ombrix-project 1
//   plugin <match name>
//   effect
//   set <index> <value>
//   key <index> <seconds> <value>
//   end
//
// A value is one number (sliders, angles in degrees, checkboxes, popups),
// "r g b" (colour bytes), "x y" (point, layer pixels) or the flat form of
// an arbitrary-data value in hexadecimal ("-" when it has no bytes). Layer
// parameters are not kept.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "arbitrary.h"

namespace hostemu {

using namespace detail;

namespace {

// The first line of every project must be exactly this word and this version, separated by blanks;
// Parse refuses any other word or version number.
constexpr const char* kMagic = "ombrix-project";
constexpr int kFormatVersion = 1;
// Limits that keep a damaged or hostile file from asking for much.
constexpr size_t kMaxLineBytes = size_t(4) << 20;
// Caps the decoded arbitrary-data value: Unhex refuses hex text longer than twice this before
// decoding anything, so an oversized line never grows the byte vector.
constexpr size_t kMaxFlatBytes = size_t(1) << 20;
// Parse checks this before adding an effect, so 64 effects load and a 65th "effect" line fails.
constexpr size_t kMaxEffects = 64;
// Counted per parameter within one effect: keys_of is reset at each "effect" line.
constexpr size_t kMaxKeysPerParam = 10000;

// How a parameter's value is written and read; kNone marks types that have no line in the file,
// such as layers.
enum class Kind { kNumber, kColor, kPoint, kArbitrary, kNone };

Kind KindOf(PF_ParamType type)
{
    switch (type) {
    case PF_Param_SLIDER: case PF_Param_FIX_SLIDER: case PF_Param_FLOAT_SLIDER:
    case PF_Param_ANGLE: case PF_Param_CHECKBOX: case PF_Param_POPUP:
        return Kind::kNumber;
    case PF_Param_COLOR: return Kind::kColor;
    case PF_Param_POINT: return Kind::kPoint;
    case PF_Param_ARBITRARY_DATA: return Kind::kArbitrary;
    default: return Kind::kNone;
    }
}

// %.17g prints enough digits for strtod to give back the same double, so 0.1 is saved as
// 0.10000000000000001 and reloads unchanged.
std::string Number(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// Two lowercase digits per byte, high nibble first: {0x0A, 0xFF} becomes "0aff". No bytes becomes
// "-", because an empty token could not be read back by operator>>.
std::string Hex(const std::vector<uint8_t>& bytes)
{
    if (bytes.empty()) return "-";
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// Accepts either letter case. "-" gives an empty value; empty or odd-length text fails. The output
// is cleared first, so earlier contents never leak into the result.
bool Unhex(const std::string& text, std::vector<uint8_t>* bytes)
{
    bytes->clear();
    if (text == "-") return true;
    if (text.empty() || text.size() % 2 != 0 || text.size() / 2 > kMaxFlatBytes) return false;
    auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                              : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = digit(text[i]), lo = digit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes->push_back(uint8_t(hi * 16 + lo));
    }
    return true;
}

// A value as text; the arbitrary-data value through the plug-in's flat form.
bool WriteValue(Effect::State& inst, int index, Kind kind, const Value& v, std::string* out,
                std::string* error)
{
    // Colours are written as three decimal bytes without alpha; ParseValue sets alpha back to 255.
    // For arbitrary data the bytes come from the instance's current parameter, not from v.
    switch (kind) {
    case Kind::kNumber: *out = Number(v.number); return true;
    case Kind::kColor:
        *out = std::to_string(v.color.red) + " " + std::to_string(v.color.green) + " " +
               std::to_string(v.color.blue);
        return true;
    case Kind::kPoint: *out = Number(v.x) + " " + Number(v.y); return true;
    case Kind::kArbitrary: {
        std::vector<uint8_t> flat;
        if (PF_Err err = ArbFlatten(&inst, index, inst.params[size_t(index)].arb, &flat)) {
            *error = "parameter " + std::to_string(index) + ": flattening failed with error " +
                     std::to_string(err);
            return false;
        }
        *out = Hex(flat);
        return true;
    }
    default: return false;
    }
}

// The whole token must be a finite number: "12px" fails because end stops at 'p', and "nan" or
// "inf" fail the isfinite test.
bool NumberFrom(const std::string& token, double* v)
{
    char* end = nullptr;
    *v = std::strtod(token.c_str(), &end);
    return !token.empty() && end && *end == '\0' && std::isfinite(*v);
}

// Takes one blank-separated token, so "1,5" is read whole and refused rather than read as 1.
bool ReadNumber(std::istream& in, double* v)
{
    std::string token;
    return (in >> token) && NumberFrom(token, v);
}

// Text of the file quoted in a message, cut short where a long line would
// fill the screen.
std::string Quoted(const std::string& text)
{
    // Sixty characters keep a message to one screen line; "..." shows that the text was cut.
    constexpr size_t kShown = 60;
    return "\"" + (text.size() > kShown ? text.substr(0, kShown) + "..." : text) + "\"";
}

// A line a person may write in a text file, which the format has no room
// for.
bool IsComment(const std::string& line)
{
    // Only the first non-blank character counts: "  # note" is a comment, "set 1 2 # note" is not.
    // An all-blank line is not a comment.
    const size_t at = line.find_first_not_of(" \t");
    return at != std::string::npos &&
           (line[at] == '#' || line[at] == ';' || line.compare(at, 2, "//") == 0);
}

// Trailing blanks in the plug-in's name are dropped. For an all-blank name, find_last_not_of gives
// npos, and npos + 1 wraps to 0, so the whole name is erased.
std::string Named(const ParamInfo& p)
{
    std::string name = p.name;
    name.erase(name.find_last_not_of(" \t") + 1);
    return "parameter " + std::to_string(p.index) + " (" + name + ")";
}

// What a value line of the parameter holds after its index (and time).
std::string WhatItTakes(const ParamInfo& p)
{
    // Used only in messages; it describes the same forms that ParseValue accepts for each type.
    switch (p.def.param_type) {
    case PF_Param_SLIDER: case PF_Param_FIX_SLIDER: case PF_Param_FLOAT_SLIDER:
        return "one number, such as 12 or -2.5, without a unit";
    case PF_Param_ANGLE: return "one number, an angle in degrees, without a unit";
    case PF_Param_CHECKBOX: return "one number, 1 for on or 0 for off";
    case PF_Param_POPUP:
        return "one number, the item counted from 1 (1 to " + std::to_string(p.popup_items.size()) + ")";
    case PF_Param_COLOR: return "three whole numbers from 0 to 255, red green blue (such as 255 128 0)";
    case PF_Param_POINT: return "two numbers, x y in layer pixels";
    case PF_Param_ARBITRARY_DATA: return "its saved form in hexadecimal, or - for none";
    default: return "no value";
    }
}

// The index of a value line, or the message for one that names no
// parameter: a name in place of the number is found among the parameters'.
bool ReadIndex(const std::string& token, const std::vector<ParamInfo>& params, int* index, std::string* why)
{
    // Index 0 is never a valid target; with 5 entries in params the valid range is 1 to 4.
    const std::string range = "a parameter is given by its index, a whole number from 1 to " +
                              std::to_string(params.size() - 1);
    double v = 0;
    // Whole numbers only: "2.5" and "0" fail here, and "3.0" passes as index 3.
    if (NumberFrom(token, &v) && v == std::floor(v) && v >= 1 && v < double(params.size())) {
        *index = int(v);
        return true;
    }
    if (token.empty()) {
        *why = "no such parameter: the line gives no index; " + range;
        return false;
    }
    *why = "no such parameter " + Quoted(token) + ": " + range;
    auto lower = [](std::string t) {
        for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    for (size_t i = 1; i < params.size(); ++i) {
        std::string name = params[i].name;
        name.erase(name.find_last_not_of(" \t") + 1);
        if (!name.empty() && lower(name) == lower(token) && KindOf(params[i].def.param_type) != Kind::kNone)
            *why += "; " + name + " is " + std::to_string(i);
    }
    return false;
}

// One parsed set or key line. All lines are held until the whole file has parsed, so a bad line
// changes no effect.
struct SavedValue {
    int index = 0;
    bool keyframe = false;
    double seconds = 0;
    Value value;
    std::vector<uint8_t> flat;   // arbitrary data
};

struct SavedEffect {
    std::vector<SavedValue> values;
};

// Reads only the value text, so any token left in the stream is reported by Parse as extra text.
bool ParseValue(std::istream& in, Kind kind, SavedValue* saved)
{
    Value& v = saved->value;
    switch (kind) {
    case Kind::kNumber: return ReadNumber(in, &v.number);
    case Kind::kColor: {
        double c[3];
        for (double& x : c)
            if (!ReadNumber(in, &x) || x != std::floor(x) || x < 0 || x > 255) return false;
        // The first field is alpha, always 255, since the file keeps only red, green and blue.
        v.color = {255, uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2])};
        return true;
    }
    case Kind::kPoint: return ReadNumber(in, &v.x) && ReadNumber(in, &v.y);
    case Kind::kArbitrary: {
        std::string hex;
        return (in >> hex) && Unhex(hex, &saved->flat);
    }
    default: return false;
    }
}

// Fills effects in file order. Every failure goes through fail, which puts the line number in
// front of the message.
bool Parse(std::istream& file, const Host::State& host, std::vector<SavedEffect>* effects,
           std::string* error)
{
    std::string line;
    int line_no = 0;
    auto fail = [&](const std::string& what) {
        *error = "line " + std::to_string(line_no) + ": " + what;
        return false;
    };
    // A carriage return left inside a line: the file's lines end in CR
    // alone, and what looks like many lines is read as one.
    bool cr_inside = false;
    const std::string cr_alone = "the lines end in a carriage return (CR) alone, as some old editors save "
                                 "text; save the file with LF or CR LF line ends";
    // A line over 4 MiB is cleared and then skipped as blank. A final CR is dropped so CR LF files
    // read like LF files; a CR still inside the line means the file uses CR alone.
    auto next = [&]() {
        if (!std::getline(file, line)) return false;
        ++line_no;
        if (line.size() > kMaxLineBytes) line.clear();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        cr_inside = line.find('\r') != std::string::npos;
        return true;
    };
    const std::string no_comments = "a comment, which a project has no room for: remove the line";
    const std::string empty = "the file is empty; a project starts with the line \"" + std::string(kMagic) + " " +
                              std::to_string(kFormatVersion) + "\"";
    if (!next()) {
        *error = empty;
        return false;
    }
    // Editors on Windows start UTF-8 text with a byte-order mark.
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    if (cr_inside) return fail(cr_alone);
    // A file of nothing but blank lines (after the mark) is empty too.
    const auto blank = [](const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; };
    // Blank lines before the magic are skipped only to tell an empty file from a wrong one. In the
    // wrong case line_no is reset to 1, because the magic was required on the first line.
    if (blank(line)) {
        while (blank(line) && next()) {
        }
        if (blank(line)) {
            *error = empty;
            return false;
        }
        if (cr_inside) return fail(cr_alone);
        line_no = 1;
        return fail("not an ombrix project");
    }
    {
        std::istringstream in(line);
        std::string magic;
        int version = 0;
        if (IsComment(line))
            return fail("not an ombrix project: the line is a comment, which a project has no room for; a "
                        "project starts with the line \"" + std::string(kMagic) + " " +
                        std::to_string(kFormatVersion) + "\"");
        if (!(in >> magic >> version) || magic != kMagic) return fail("not an ombrix project");
        if (version != kFormatVersion) return fail("unknown format version " + std::to_string(version));
    }
    if (!next()) return fail("no plug-in line");
    if (cr_inside) return fail(cr_alone);
    if (IsComment(line)) return fail(no_comments + "; the second line is \"plugin NAME\"");
    {
        std::istringstream in(line);
        std::string word, name;
        // The name is the rest of the line, inner spaces included; a line holding only "plugin"
        // fails here.
        if (!(in >> word) || word != "plugin" || !std::getline(in >> std::ws, name))
            return fail("expected \"plugin NAME\"");
        // Blanks an editor leaves at the end of the line are not part of the name.
        name.erase(name.find_last_not_of(" \t") + 1);
        // Exact, case-sensitive comparison with the loaded plug-in's match name.
        if (name != host.pipl.match_name)
            return fail("project of \"" + name + "\", not of \"" + host.pipl.match_name + "\"");
    }
    SavedEffect* current = nullptr;
    std::vector<size_t> keys_of(host.params.size(), 0);
    while (next()) {
        if (cr_inside) return fail(cr_alone);
        std::istringstream in(line);
        std::string word;
        // Blank lines between records are skipped.
        if (!(in >> word)) continue;   // blank line
        if (IsComment(line)) return fail(no_comments);
        if (word == "effect") {
            if (current) return fail("effect inside an effect");
            if (effects->size() >= kMaxEffects) return fail("too many effects");
            effects->emplace_back();
            current = &effects->back();
            keys_of.assign(host.params.size(), 0);
            continue;
        }
        if (word == "end") {
            if (!current) return fail("end without effect");
            current = nullptr;
            continue;
        }
        if (word != "set" && word != "key")
            return fail("unknown line " + Quoted(word) + ": a line is effect, set, key or end");
        if (!current) return fail(word + " outside an effect");
        SavedValue saved;
        saved.keyframe = word == "key";
        std::string token, why;
        in >> token;
        if (!ReadIndex(token, host.params, &saved.index, &why)) return fail(why);
        const ParamInfo& param = host.params[size_t(saved.index)];
        const Kind kind = KindOf(param.def.param_type);
        if (kind == Kind::kNone) return fail(Named(param) + " keeps no value");
        if (saved.keyframe) {
            // Arbitrary values are only ever saved as set lines, so a key line for one is refused.
            if (kind == Kind::kArbitrary) return fail("arbitrary data has no keyframes");
            std::string seconds;
            in >> seconds;
            if (!NumberFrom(seconds, &saved.seconds))
                return fail("bad keyframe time " + Quoted(seconds) + ": a key line is key INDEX SECONDS VALUE");
            if (++keys_of[size_t(saved.index)] > kMaxKeysPerParam) return fail("too many keyframes");
        }
        // The value's text as written, for a message that shows it.
        std::string text;
        // Reading the rest of the line as its own stream lets extra tokens be found. For "set 3 12
        // px", the text is "12 px", the number 12 parses, and "px" is reported as text after the
        // value.
        std::getline(in >> std::ws, text);
        text.erase(text.find_last_not_of(" \t") + 1);
        std::istringstream value(text);
        if (!ParseValue(value, kind, &saved))
            return fail("bad value " + Quoted(text) + " for " + Named(param) + ", which takes " + WhatItTakes(param));
        std::string rest;
        if (value >> rest)
            return fail("text after the value: " + Quoted(rest) + "; " + Named(param) + " takes " + WhatItTakes(param));
        current->values.push_back(std::move(saved));
    }
    // A file ending inside an effect fails, so a cut-short file is not loaded in part.
    if (current) return fail("effect without end");
    return true;
}

}  // namespace

// Builds the whole text in memory before opening the file, so a flattening failure leaves an
// existing project file untouched.
bool Host::SaveProject(const std::string& path, std::string* error)
{
    State& s = *state_;
    std::ostringstream out;
    out << kMagic << " " << kFormatVersion << "\n";
    out << "plugin " << s.pipl.match_name << "\n";
    for (auto& e : s.effects) {
        Effect::State& inst = e->state();
        out << "effect\n";
        // Starts at 1 and stays within both the host's and the instance's parameter lists.
        for (size_t i = 1; i < s.params.size() && i < inst.params.size(); ++i) {
            const Kind kind = KindOf(s.params[i].def.param_type);
            const ParamState& ps = inst.params[i];
            if (kind == Kind::kNone) continue;
            // A default point with no keyframes is not written; loading restores it through
            // ResetParams.
            if (kind == Kind::kPoint && ps.point_is_default && ps.keys.empty()) continue;
            std::string text;
            // A keyed parameter is written only as key lines; arbitrary data always gets one set
            // line and never key lines.
            if (ps.keys.empty() || kind == Kind::kArbitrary) {
                if (!WriteValue(inst, int(i), kind, ps.constant, &text, error)) return false;
                out << "set " << i << " " << text << "\n";
            }
            if (kind == Kind::kArbitrary) continue;
            for (const Keyframe& k : ps.keys) {
                WriteValue(inst, int(i), kind, k.value, &text, error);
                out << "key " << i << " " << Number(k.time) << " " << text << "\n";
            }
        }
        out << "end\n";
    }
    // The file is truncated only here, after all text has been built.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file || !(file << out.str()) || !file.flush()) {
        if (error) *error = path + ": cannot write";
        return false;
    }
    // Remembered only once the write has flushed.
    s.project_path = path;
    return true;
}

bool Host::LoadProject(const std::string& path, std::string* error)
{
    State& s = *state_;
    std::string why;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error) *error = path + ": cannot open";
        return false;
    }
    std::vector<SavedEffect> saved;
    // Nothing is applied until the whole file has parsed, so a file with errors changes no effect.
    if (!Parse(file, s, &saved, &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    // Set once parsing succeeds, before values are applied; an unflatten failure below still
    // leaves this path set.
    s.project_path = path;
    for (size_t i = 0; i < saved.size(); ++i) {
        // Saved effects reuse the existing ones in order, and new effects are made for the extra
        // ones. Existing effects beyond the saved count keep their values.
        Effect& fx = i < s.effects.size() ? *s.effects[i] : NewEffect();
        Effect::State& inst = fx.state();
        // Parameters with no line in the file return to their defaults instead of keeping old
        // values.
        inst.ResetParams();
        for (const SavedValue& v : saved[i].values) {
            // An unflatten failure stops loading; effects and values already applied stay as set.
            if (KindOf(s.params[size_t(v.index)].def.param_type) == Kind::kArbitrary) {
                if (PF_Err err = SetArbFromFlat(inst, v.index, v.flat)) {
                    if (error)
                        *error = path + ": parameter " + std::to_string(v.index) +
                                 ": the plug-in could not unflatten its value (error " +
                                 std::to_string(err) + ")";
                    return false;
                }
            } else if (v.keyframe) {
                fx.SetKeyframe(v.index, v.seconds, v.value);
            } else {
                fx.SetValue(v.index, v.value);
            }
        }
    }
    return true;
}

}  // namespace hostemu
