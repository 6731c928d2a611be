#include "stray_arguments.h"

#include <algorithm>
#include <cctype>

#include "options.h"
#include "plugins.h"

namespace ombrix_render {

namespace {

// Where each argument belongs, read as the parser reads it: options (long,
// or short ones stacked as in -vi), the values they take, and the words
// that are neither.
struct Reading {
    std::string unknown_option;      // the first option nobody declares, as typed
    std::vector<size_t> words;       // indexes of the arguments that are no option or value
    std::vector<size_t> value_of;    // per argument: the index of the option it is the value of, or 0
};

bool TakesValue(const CLI::Option* option) { return option && option->get_type_size() > 0; }

Reading Read(const CLI::App& app, const std::vector<std::string>& args)
{
    Reading r;
    r.value_of.assign(args.size(), 0);
    bool options_end = false;
    auto unknown = [&](const std::string& name) {
        if (r.unknown_option.empty()) r.unknown_option = name;
    };
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (options_end || a.size() < 2 || a[0] != '-') {
            r.words.push_back(i);
            continue;
        }
        if (a == "--") {
            options_end = true;
            continue;
        }
        if (a[1] == '-') {
            const size_t equals = a.find('=');
            const std::string name = a.substr(0, equals);
            const CLI::Option* option = app.get_option_no_throw(name);
            if (!option) unknown(name);
            else if (TakesValue(option) && equals == std::string::npos && i + 1 < args.size()) {
                r.value_of[i + 1] = i;
                ++i;
            }
            continue;
        }
        for (size_t j = 1; j < a.size(); ++j) {
            const std::string name = std::string("-") + a[j];
            const CLI::Option* option = app.get_option_no_throw(name);
            if (!option) {
                unknown(name);
                break;
            }
            if (TakesValue(option)) {
                if (j + 1 == a.size() && i + 1 < args.size()) {
                    r.value_of[i + 1] = i;
                    ++i;
                }
                break;
            }
        }
    }
    return r;
}

std::string Lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

bool EndsInPng(const std::string& word)
{
    return word.size() > 4 && Lower(word.substr(word.size() - 4)) == ".png";
}

// A plug-in's name as given where the plug-in goes (not a path to one).
bool NamesAPlugin(const std::string& word)
{
    return word.find('/') == std::string::npos && !EndsInPng(word) && !FindPlugin(word).empty();
}

std::string Join(const std::vector<std::string>& words, const std::string& between)
{
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : between) + w;
    return text;
}

// "--dept" is "--depth" mistyped; "--in" the start of "--input".
std::string UnknownOption(const CLI::App& app, const std::string& given)
{
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& n : option->get_lnames()) names.push_back("--" + n);
        for (const std::string& n : option->get_snames()) names.push_back("-" + n);
    }
    // The nearest names, a letter or two away, and those it begins.
    size_t nearest = 3;
    for (const std::string& name : names) nearest = std::min(nearest, NameDistance(name, given));
    std::vector<std::string> meant;
    for (const std::string& name : ClosestNames(names, given, names.size())) {
        const bool begins = given.size() > 3 && name.rfind(given, 0) == 0;
        if ((begins || NameDistance(name, given) == nearest) && meant.size() < 3 && given.size() > 2)
            meant.push_back(name);
    }
    std::string text = "error: unknown option " + given;
    if (meant.empty()) return text + " (--help lists the options)\n";
    text += " (did you mean " + meant[0];
    for (size_t k = 1; k < meant.size(); ++k) text += (k + 1 == meant.size() ? " or " : ", ") + meant[k];
    return text + "?)\n";
}

// Words after an option's one value: a wildcard the shell expanded into
// several names, or a blank typed after "--NAME=".
std::string AfterAValue(const std::vector<std::string>& args, const std::vector<bool>& emptied,
                        size_t option_at, size_t value_at, const std::vector<std::string>& more)
{
    const std::string option = args[option_at];
    const std::string first = more.front();
    if (value_at < emptied.size() && emptied[value_at])
        return "error: " + option + "= is given nothing: a blank follows the \"=\", and " + first +
               " comes after it; write " + option + "=" + first + " (or " + option + " " + first + ")\n";
    const std::string count =
        more.size() == 1 ? "1 more word follows it" : std::to_string(more.size()) + " more follow it";
    const std::vector<std::string> first_few(more.begin(), more.begin() + std::min<size_t>(more.size(), 4));
    const std::string shown = Join(first_few, " ") + (more.size() > 4 ? " ..." : "");
    const bool takes_a_file = option == "-i" || option == "--input" || option == "-o" || option == "--output" ||
                              option == "--project";
    if (takes_a_file)
        return "error: " + option + " takes one file, and " + count + " (" + shown +
               "): a wildcard such as *.png that matched several files? Give " + option +
               " one file, and render each picture with a command of its own\n";
    const std::string& value = args[value_at];
    const bool pair = option == "--set" || option == "--key" || option == "--layer";
    if (pair && value.find('=') == std::string::npos && more.size() == 1)
        return "error: " + option + " takes one word, NAME=VALUE, and " + first + " follows " + value +
               " after a blank; write " + option + " \"" + value + "=" + first + "\"\n";
    return "error: " + option + " takes one value, and " + count + " (" + shown + "); repeat " + option +
           " for each value\n";
}

// Words beyond the plug-in's name: an input and an output given without
// -i and -o, as other image tools take them.
std::string BeyondThePlugin(const std::vector<std::string>& words, const std::string& plugin)
{
    const std::vector<std::string> extra(words.begin() + 1, words.end());
    std::string text = "error: unexpected argument" + std::string(extra.size() > 1 ? "s " : " ") + Join(extra, " ") +
                       ": only the plug-in is named without an option";
    if (EndsInPng(plugin)) text += " (" + plugin + " was taken as the plug-in)";
    text += "; the input layer is given with -i and the output with -o";
    std::vector<std::string> pictures, others;
    for (const std::string& w : words) (EndsInPng(w) ? pictures : others).push_back(w);
    if (others.size() == 1 && pictures.size() == 2)
        text += ": ombrix-render " + others[0] + " -i " + pictures[0] + " -o " + pictures[1];
    return text + "\n";
}

}  // namespace

std::string HelpInstead(const std::string& word)
{
    if (Lower(word) != "help") return "";
    return "error: \"" + word + "\" is no plug-in or argument: for usage, run ombrix-render --help\n";
}

std::string ExplainStrayArguments(const CLI::App& app, const std::vector<std::string>& args,
                                  const std::vector<bool>& emptied, const std::string& plugin)
{
    const std::string usage = "Run with --help for usage.\n";
    const Reading r = Read(app, args);
    if (!r.unknown_option.empty()) return UnknownOption(app, r.unknown_option) + usage;
    std::vector<std::string> words;
    for (size_t at : r.words) words.push_back(args[at]);
    for (const std::string& w : words)
        if (!HelpInstead(w).empty()) return HelpInstead(w);
    // Words right after an option's one value (which may have been taken as
    // the plug-in), but for the plug-in's own name.
    for (size_t k = 0; k < r.words.size(); ++k) {
        const size_t at = r.words[k], before = at - 1;
        std::vector<std::string> run;
        for (size_t m = k; m < r.words.size() && r.words[m] == at + (m - k); ++m)
            if (!NamesAPlugin(args[r.words[m]])) run.push_back(args[r.words[m]]);
        if (run.empty()) continue;
        if (r.value_of[before] != 0) return AfterAValue(args, emptied, r.value_of[before], before, run) + usage;
        const std::string& joined = args[before];
        const size_t equals = joined.find('=');
        if (joined.rfind("--", 0) == 0 && equals != std::string::npos &&
            app.get_option_no_throw(joined.substr(0, equals))) {
            const std::vector<std::string> split = {joined.substr(0, equals), joined.substr(equals + 1)};
            return AfterAValue(split, {}, 0, 1, run) + usage;
        }
    }
    if (words.size() < 2) return "";
    return BeyondThePlugin(words, plugin) + usage;
}

}  // namespace ombrix_render
