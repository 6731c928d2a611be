#include "options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "hostemu/png_io.h"

namespace ombrix_render {

namespace {

std::string Lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

bool Number(const std::string& text, double* v)
{
    const std::string t = Trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    *v = std::strtod(t.c_str(), &end);
    return end && *end == '\0' && std::isfinite(*v);
}

bool Pair(const std::string& text, double* a, double* b)
{
    const size_t comma = text.find(',');
    return comma != std::string::npos && Number(text.substr(0, comma), a) &&
           Number(text.substr(comma + 1), b);
}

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
    double r, g, b;
    std::istringstream in(t);
    char c1 = 0, c2 = 0;
    if (!(in >> r >> c1 >> g >> c2 >> b) || c1 != ',' || c2 != ',' || !in.eof()) return false;
    for (double v : {r, g, b})
        if (!(v >= 0 && v <= 255)) return false;
    *c = {255, uint8_t(std::lround(r)), uint8_t(std::lround(g)), uint8_t(std::lround(b))};
    return true;
}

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

}  // namespace

bool ParseValue(const hostemu::ParamInfo& param, const std::string& text, hostemu::Depth depth,
                hostemu::Value* value, std::string* error)
{
    const PF_ParamDef& d = param.def;
    auto fail = [&](const std::string& what) {
        *error = "parameter \"" + param.name + "\": " + what + ", got \"" + text + "\"";
        return false;
    };
    double v = 0;
    switch (d.param_type) {
    case PF_Param_SLIDER:
    case PF_Param_FLOAT_SLIDER:
    case PF_Param_ANGLE:
    case PF_Param_FIX_SLIDER:
        if (!Number(text, &v)) return fail("expected a number");
        *value = hostemu::Value::Number(v);
        return true;
    case PF_Param_CHECKBOX: {
        const std::string t = Lower(Trim(text));
        if (t == "on" || t == "true" || t == "yes" || t == "1") v = 1;
        else if (t == "off" || t == "false" || t == "no" || t == "0") v = 0;
        else return fail("expected on or off");
        *value = hostemu::Value::Number(v);
        return true;
    }
    case PF_Param_POPUP: {
        const std::string t = Lower(Trim(text));
        for (size_t i = 0; i < param.popup_items.size(); ++i) {
            if (Lower(param.popup_items[i]) == t) {
                *value = hostemu::Value::Number(double(i + 1));
                return true;
            }
        }
        if (Number(text, &v) && v == std::floor(v) && v >= 1 && v <= double(param.popup_items.size())) {
            *value = hostemu::Value::Number(v);
            return true;
        }
        std::string items;
        for (const std::string& s : param.popup_items) items += (items.empty() ? "" : "|") + s;
        return fail("expected an item of " + items + " or its number");
    }
    case PF_Param_COLOR: {
        PF_Pixel8 c;
        if (!Color(text, &c)) return fail("expected #rrggbb or r,g,b");
        *value = hostemu::Value::Color(c.red, c.green, c.blue);
        return true;
    }
    case PF_Param_POINT: {
        double x, y;
        if (!Pair(text, &x, &y)) return fail("expected x,y in layer pixels");
        *value = hostemu::Value::Point(x, y);
        return true;
    }
    case PF_Param_LAYER: {
        if (Lower(Trim(text)) == "none" || Trim(text).empty()) {
            *value = hostemu::Value::NoLayer();
            return true;
        }
        hostemu::Image image;
        std::string why;
        if (!hostemu::ReadPng(text, depth, &image, &why)) return fail(why);
        *value = hostemu::Value::Layer(std::move(image));
        return true;
    }
    case PF_Param_ARBITRARY_DATA:
        *value = hostemu::Value::Text(text);
        return true;
    default:
        return fail("this parameter takes no value");
    }
}

std::string DescribeParams(const std::vector<hostemu::ParamInfo>& params)
{
    std::ostringstream out;
    for (const hostemu::ParamInfo& p : params) {
        const PF_ParamDef& d = p.def;
        out << p.index << "\t" << (p.name.empty() ? "(unnamed)" : p.name) << "\t"
            << KindName(d.param_type);
        char buf[160] = "";
        switch (d.param_type) {
        case PF_Param_SLIDER:
            std::snprintf(buf, sizeof buf, "\tdefault %d, range %d..%d", d.u.sd.dephault,
                          d.u.sd.valid_min, d.u.sd.valid_max);
            break;
        case PF_Param_FLOAT_SLIDER:
            std::snprintf(buf, sizeof buf, "\tdefault %g, range %g..%g", d.u.fs_d.value,
                          double(d.u.fs_d.valid_min), double(d.u.fs_d.valid_max));
            break;
        case PF_Param_ANGLE:
            std::snprintf(buf, sizeof buf, "\tdefault %g degrees", d.u.ad.dephault / 65536.0);
            break;
        case PF_Param_CHECKBOX:
            std::snprintf(buf, sizeof buf, "\tdefault %s", d.u.bd.dephault ? "on" : "off");
            break;
        case PF_Param_COLOR:
            std::snprintf(buf, sizeof buf, "\tdefault #%02x%02x%02x", d.u.cd.dephault.red,
                          d.u.cd.dephault.green, d.u.cd.dephault.blue);
            break;
        case PF_Param_POINT:
            std::snprintf(buf, sizeof buf, "\tdefault %g%%,%g%% of the layer",
                          d.u.td.x_dephault / 65536.0, d.u.td.y_dephault / 65536.0);
            break;
        case PF_Param_POPUP: {
            std::string items;
            for (const std::string& s : p.popup_items) items += (items.empty() ? "" : "|") + s;
            out << "\tdefault " << d.u.pd.dephault << " of " << items;
            break;
        }
        default:
            break;
        }
        out << buf << "\n";
    }
    return out.str();
}

}  // namespace ombrix_render
