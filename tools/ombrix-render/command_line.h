// The first step of a run: the command line read into what the rest of the
// run needs, and the checks that need no plug-in (a missing plug-in name or
// output, an output that cannot be written).
#pragma once

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "exit_codes.h"
#include "hostemu/downsample.h"
#include "hostemu/image.h"

namespace ombrix_render {

struct CommandLine {
    std::string plugin;                 // a path or a plug-in name, as given
    std::string input, output, project, region_text;
    hostemu::Depth depth = hostemu::Depth::k8;
    int depth_bits = 8;
    std::string downsample_text = "1";  // as given: N, or ACROSS,DOWN
    hostemu::Downsample downsample{};   // read from it
    int threads = 0;                    // iteration threads; 0 (one per processor) is resolved
    int frames = 1;
    bool frames_given = false;          // --frames: print each frame's time
    bool region_given = false;
    double time = 0;                    // finite
    std::vector<std::string> sets, keys, layers;
    bool list_params = false, about = false, verbose = false;

    // The picture alone goes to standard output when it is the output;
    // other text then goes to standard error.
    std::ostream& report() const { return output == "-" ? std::cerr : std::cout; }
    std::FILE* report_file() const { return output == "-" ? stderr : stdout; }
};

// Reads the arguments. Help, the version, a command line that cannot be
// read, an empty file name, a missing plug-in name, output or finite time,
// and an output that may not be written end the command here (the text
// printed); a given output that --list-params, --about or --version leaves
// unwritten is warned about.
Outcome ParseCommandLine(int argc, char** argv, CommandLine* command);

}  // namespace ombrix_render
