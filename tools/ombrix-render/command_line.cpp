/*
 * Turns the arguments into a CommandLine in one pass. Options are declared with validators, and
 * the raw arguments are rewritten so "-o=NAME" and "--opt=" read as meant. CLI11 then parses them,
 * and checks that need no plug-in follow in a fixed order. Help and the version end the run with
 * kOk; every other early stop prints its message and returns kBadInput. The derived fields
 * (downsample factors, a resolved thread count, the depth enum) are filled from the parsed text
 * only once every check has passed.
 */
#include "command_line.h"

#include <sched.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <thread>

#include "downsample_option.h"
#include "options.h"
#include "output.h"
#include "plugins.h"
#include "stray_arguments.h"

namespace ombrix_render {

namespace {

constexpr const char* kVersion = "ombrix-render 0.1.0";

constexpr const char* kExitCodes =
    "Exit codes:\n"
    "  0  rendered and written (or the asked-for list or text printed)\n"
    "  1  bad command line or input file (nothing rendered)\n"
    "  2  the plug-in returned an error (printed with its name and number)\n"
    "  3  the effect host found leaks, damaged memory or protocol faults\n"
    "  4  the output could not be written (no partial file is left)\n";

// The processors this process may run on, as its affinity allows.
int UsableProcessors()
{
    // The mask is cleared first so that a failed call leaves no stray bits.
    cpu_set_t set;
    CPU_ZERO(&set);
    // The max keeps the count at one or more. If the affinity cannot be read, hardware_concurrency
    // is used instead, and it may report 0, hence the max with 1u.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// Whole numbers in plain decimal: CLI11 would read "010" as octal and
// refuse "08", so leading zeros and a plus sign are dropped first.
std::string PlainWholeNumber(const std::string& text)
{
    // When the text is all blanks, both positions are npos and t stays empty, so substr is never
    // reached.
    const size_t a = text.find_first_not_of(" \t"), b = text.find_last_not_of(" \t");
    std::string t = a == std::string::npos ? "" : text.substr(a, b - a + 1);
    std::string sign;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        if (t[0] == '-') sign = "-";
        t.erase(0, 1);
    }
    // The leading zeros go. For example " +007 " trims to "+007", loses its sign and becomes "7";
    // "-08" becomes "-8"; "000" becomes "0".
    const size_t first = t.find_first_not_of('0');
    t = first == std::string::npos ? "0" : t.substr(first);
    // A zero drops its sign, so "-0" and "-000" both give "0".
    return t == "0" ? t : sign + t;
}

// The options, their help texts and checks, read into COMMAND.
void DeclareOptions(CLI::App& app, CommandLine* command, bool* version)
{
    CommandLine& c = *command;
    app.add_option("PLUGIN", c.plugin, "built plug-in: an .aex path or a plug-in name");
    app.add_option("-i,--input", c.input,
                   "input layer: a PNG file, or - for standard input (default: the built-in 1280 x 720 "
                   "sample layer)");
    app.add_option("-o,--output", c.output,
                   "output PNG: a name ending in .png, - for standard output, or a device such as "
                   "/dev/null");
    // Numbers in the plain decimal form only, before their ranges.
    const CLI::Validator whole(
        [](std::string& text) {
            // The text is rewritten in place to its plain form, so CLI11 later converts "010" as
            // ten.
            double v;
            if (!ParseWholeNumber(text, &v)) return "expected a whole number, got " + text;
            text = PlainWholeNumber(text);
            return std::string();
        },
        "", "whole number");
    const CLI::Validator decimal(
        [](std::string& text) {
            double v;
            // This one only checks the text and leaves it as typed.
            return ParseDecimal(text, &v) ? std::string() : "expected a decimal number, got " + text;
        },
        "", "decimal number");
    const CLI::Validator depths(
        [](std::string& text) {
            // The text is compared exactly, so this relies on the text being in plain form: "08"
            // would fail here.
            return text == "8" || text == "16" || text == "32" ? std::string()
                                                               : "expected 8, 16 or 32, got " + text;
        },
        "{8,16,32}", "depth");
    // Kept as a number of bits; it becomes a hostemu::Depth only at the end of ParseCommandLine.
    app.add_option("--depth", c.depth_bits, "pixel depth 8, 16 or 32")
        ->transform(depths)
        ->transform(whole)
        ->capture_default_str();
    const auto one_each = [](CLI::Option* o) {
        // Each occurrence takes exactly one value, and TakeAll keeps every occurrence in the order
        // typed. Without allow_extra_args(false), a word after the value could be swallowed as a
        // second value instead of being left as a stray argument.
        return o->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->allow_extra_args(false);
    };
    one_each(app.add_option("--set", c.sets, "NAME=VALUE: a constant parameter value (repeat for more)"));
    one_each(app.add_option("--key", c.keys, "NAME@SECONDS=VALUE: a keyframe (repeat for more)"));
    one_each(app.add_option("--layer", c.layers,
                            "NAME=file.png: a layer parameter's image (- for standard input)"));
    app.add_option("--time", c.time, "time of the frame in seconds")
        ->check(decimal)
        ->check(CLI::Range(0.0, 3600.0))
        ->capture_default_str();
    const CLI::Validator downsample(
        [](std::string& text) {
            // The factors are thrown away: this only rejects bad text while parsing, and the
            // stored value is read by the same function after the parse.
            hostemu::Downsample factors;
            std::string error;
            return ParseDownsample(text, &factors, &error) ? std::string() : error;
        },
        "", "downsample");
    app.add_option("--downsample", c.downsample_text,
                   "N: render at 1/N resolution; ACROSS,DOWN: at 1/ACROSS of the width and 1/DOWN "
                   "of the height (a custom resolution)")
        ->check(downsample)
        ->type_name("N|ACROSS,DOWN")
        ->capture_default_str();
    // A 0 stays 0 through parsing and is replaced by the usable processor count at the end.
    app.add_option("--threads", c.threads,
                   "host iteration threads (0: one per processor this process may use)")
        ->transform(whole)
        ->check(CLI::Range(0, 256))
        ->capture_default_str();
    app.add_option("--region", c.region_text,
                   "x,y,w,h: render only this rectangle of the layer (pixels of the rendered, "
                   "downsampled layer); the PNG is its size");
    app.add_option("--project", c.project,
                   "project file with saved values (- for standard input); relative preset paths "
                   "resolve beside it");
    app.add_option("--frames", c.frames,
                   "render N times and print each smart render's time (needs no -o)")
        ->transform(whole)
        ->check(CLI::Range(1, 100000))
        ->capture_default_str();
    app.add_flag("--list-params", c.list_params, "print the registered parameters and exit");
    app.add_flag("--about", c.about, "print the plug-in's about text and exit");
    app.add_flag("--version", *version, "print the version and exit");
    app.add_flag("-v,--verbose", c.verbose,
                 "say what is rendered (threads, layer, depth), which colour chunks of the inputs are "
                 "ignored and what of the effect is cut off at the layer's edges, on standard error");
}

// The arguments as the library is to read them. It takes "-o=NAME" as
// the name "=NAME", which nobody means: a short option that takes a value,
// joined to it by "=", is split into the option and the value, as its long
// form "--output=NAME" is read. It takes "--output=" (an unset variable
// after the "=") as "--output" alone, whose value is then the next
// argument: the empty value is kept, and marked in EMPTIED. Nothing after
// "--" is changed.
std::vector<std::string> Arguments(const CLI::App& app, int argc, char** argv, std::vector<bool>* emptied)
{
    // Collects the short names of the options that take a value (flags have type size 0). Among
    // those declared here, that means i and o, but not v.
    std::string short_with_values;
    for (const CLI::Option* option : app.get_options())
        if (option->get_type_size() > 0)
            for (const std::string& name : option->get_snames()) short_with_values += name;
    std::vector<std::string> args;
    bool options_end = false;
    // argv[0] is copied unchanged; the i > 0 tests keep it out of every rewrite.
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        // Once "--" has been seen, it and everything after it are passed through as typed.
        options_end = options_end || (i > 0 && arg == "--");
        // "-o=out.png" becomes "-o" and "out.png", and "-o=" becomes "-o" and "". "-v=x" is left
        // whole, because v takes no value.
        if (i > 0 && !options_end && arg.size() >= 3 && arg[0] == '-' && arg[1] != '-' && arg[2] == '=' &&
            short_with_values.find(arg[1]) != std::string::npos) {
            args.push_back(arg.substr(0, 2));
            args.push_back(arg.substr(3));
            continue;
        }
        // "--output=" becomes "--output" followed by an empty argument. "--=" is too short to
        // qualify, and "--set=A=" has an earlier "=", so CLI11 reads both of these itself.
        if (i > 0 && !options_end && arg.size() > 3 && arg.compare(0, 2, "--") == 0 && arg.back() == '=' &&
            arg.find('=') == arg.size() - 1) {
            args.push_back(arg.substr(0, arg.size() - 1));
            args.push_back("");
            // The flag is set at the index of the empty value just pushed, so emptied lines up
            // with args.
            emptied->resize(args.size());
            emptied->back() = true;
            continue;
        }
        args.push_back(arg);
    }
    // One flag for each argument, false unless it was marked above.
    emptied->resize(args.size());
    return args;
}

// An option given an empty value (an unset shell variable, "$IN") would
// otherwise read as the option left out: the sample layer rendered, no
// project, no layer. Refused with what to give instead.
bool RefuseEmptyNames(const CLI::App& app, const CommandLine& c)
{
    // The table holds references into the parsed CommandLine, so it sees the values as read.
    const struct {
        const char* option;
        const std::string& value;
        const char* instead;
    } named[] = {
        {"-i", c.input, "a PNG file, or - for standard input (leave -i out for the built-in sample layer)"},
        {"-o", c.output, "-o NAME.png, or -o - for standard output"},
        {"--project", c.project, "a project file, or - for standard input (leave --project out for none)"},
    };
    for (const auto& n : named) {
        // Only options that were actually given and came out empty are refused; options left out
        // are allowed.
        if (app.count(n.option) == 0 || !n.value.empty()) continue;
        std::cerr << "error: " << n.option << " is given an empty name (an unset variable?); give " << n.instead
                  << "\n";
        return true;
    }
    for (const std::string& layer : c.layers) {
        const size_t at = layer.find('=');
        // The only entries refused here are those with an "=" after a non-empty name and nothing
        // but blanks after it, such as "Mask=". A missing "=" or an empty name is left to the
        // values step, which reports NAME=VALUE.
        if (at == std::string::npos || at == 0 ||
            layer.find_first_not_of(" \t", at + 1) != std::string::npos)
            continue;
        const std::string name = layer.substr(0, at);
        std::cerr << "error: --layer \"" << layer << "\" gives no file (an unset variable?); give --layer \""
                  << name << "=FILE.png\", or \"" << name << "=none\" for no layer\n";
        return true;
    }
    return false;
}

}  // namespace

Outcome ParseCommandLine(int argc, char** argv, CommandLine* command)
{
    CommandLine& c = *command;
    CLI::App app{"Renders a layer through an effect plug-in in the effect host."};
    bool version = false;
    DeclareOptions(app, command, &version);
    // The help text ends with the plug-ins found and the table of exit codes.
    app.footer(std::string("\nPlug-ins found: ") + FoundPlugins() + "\n\n" + kExitCodes);
    // Arguments out of place are explained below, in the order typed.
    app.allow_extras();
    std::vector<bool> emptied;
    // The pointers below point into args, so args must outlive both the parse and
    // ExplainStrayArguments.
    std::vector<std::string> args = Arguments(app, argc, argv, &emptied);
    std::vector<char*> arg_pointers;
    for (std::string& arg : args) arg_pointers.push_back(arg.data());
    try {
        // The first element is the program name, which CLI11 skips.
        app.parse(int(arg_pointers.size()), arg_pointers.data());
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return kOk;
    } catch (const CLI::ParseError& e) {
        std::cerr << "error: " << e.what() << "\nRun with --help for usage.\n";
        return kBadInput;
    }
    // Because extras are allowed, unknown words do not throw; they are left in remaining.
    if (app.remaining_size() > 0) {
        // Gets the rewritten arguments and the emptied marks, so a position here matches a
        // position in args.
        std::string explained = ExplainStrayArguments(app, args, emptied, c.plugin);
        if (explained.empty())
            explained = "error: unexpected arguments: " + CLI::detail::join(app.remaining(), " ") +
                        "\nRun with --help for usage.\n";
        std::cerr << explained;
        return kBadInput;
    }
    // These record whether the options were given at all, since frames has a default of 1.
    c.frames_given = app.count("--frames") > 0;
    c.region_given = app.count("--region") > 0;
    // The version is handled before the other checks, so it needs neither a plug-in nor an output.
    if (version) {
        std::cout << kVersion << "\n";
        if (!c.output.empty())
            std::cerr << "warning: --version prints text and renders nothing: " << c.output << " is not written\n";
        return kOk;
    }
    if (RefuseEmptyNames(app, c)) return kBadInput;
    // The HelpInstead text is printed only when the word given names no found plug-in.
    if (!HelpInstead(c.plugin).empty() && FindPlugin(c.plugin).empty()) {
        std::cerr << HelpInstead(c.plugin);
        return kBadInput;
    }
    if (c.plugin.empty()) {
        std::cerr << "error: no plug-in given. Plug-ins found: " << FoundPlugins()
                  << "\nRun with --help for usage.\n";
        return kBadInput;
    }
    // The range check lets "nan" through (no comparison with it holds).
    if (!std::isfinite(c.time)) {
        std::cerr << "--time: expected a number of seconds, got " << c.time << "\n";
        return kBadInput;
    }
    const bool only_info = c.list_params || c.about;
    // Only rendering needs an output file; --frames only prints timings.
    if (c.output.empty() && !only_info && !c.frames_given) {
        std::cerr << "error: no output file: add -o NAME.png (or -o - for standard output); only "
                     "--frames, --list-params and --about need none\n";
        return kBadInput;
    }
    if (!c.output.empty() && only_info)
        std::cerr << "warning: " << (c.list_params ? "--list-params" : "--about")
                  << " prints text and renders nothing: " << c.output << " is not written\n";
    std::string error;
    // The output path is checked only when a render will write it.
    if (!c.output.empty() && !only_info && !CheckOutputPath(c.output, &error)) {
        std::cerr << "error: " << error << "\n";
        return kBadInput;
    }
    // The error is ignored: the validator has already accepted the text, and the default "1"
    // parses.
    ParseDownsample(c.downsample_text, &c.downsample, &error);   // checked while parsing
    if (c.threads == 0) c.threads = UsableProcessors();
    // After validation depth_bits is 8, 16 or 32, so the last branch means 32.
    c.depth = c.depth_bits == 8 ? hostemu::Depth::k8 : c.depth_bits == 16 ? hostemu::Depth::k16 : hostemu::Depth::k32;
    return std::nullopt;
}

}  // namespace ombrix_render
