// ombrix-render: loads a built plug-in into the effect host, sets its
// parameters and renders a layer through it.
#include <exception>
#include <iostream>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "apply_values.h"
#include "command_line.h"
#include "host_results.h"
#include "inputs.h"
#include "interrupts.h"
#include "loading.h"
#include "output_checks.h"
#include "plugin_text.h"
#include "popup_sources.h"
#include "presets.h"
#include "project_checks.h"
#include "project_lines.h"
#include "render.h"
#include "unused_settings.h"

namespace {

using namespace ombrix_render;

// A run in its steps, each of which may end it: the command line, the
// plug-in, the input layer, the plug-in's setup (or its text alone), the
// project's and the command line's values, the render and the output.
int Run(int argc, char** argv)
{
    CommandLine command;
    if (const Outcome ended = ParseCommandLine(argc, argv, &command)) return *ended;
    SayIgnoredColourChunks(command.verbose);

    hostemu::Host host(hostemu::HostConfig{command.threads});
    if (const Outcome ended = LoadPlugin(command, host)) return *ended;
    if (command.about) return PrintAbout(command, host);

    // The input layer first: parameter defaults that depend on its size
    // follow it.
    hostemu::Image layer;
    Region region;
    if (const Outcome ended = LoadInputLayer(command, &layer, &region)) return *ended;
    if (PF_Err err = host.GlobalSetup()) return PluginError(host, "global setup", err);
    if (PF_Err err = host.ParamsSetup()) return PluginError(host, "parameter setup", err);
    if (command.list_params) return PrintParams(command, host, layer.width(), layer.height());
    hostemu::Effect& effect = host.NewEffect();
    effect.SetInputLayer(std::move(layer));
    if (PF_Err err = effect.SequenceSetup()) return PluginError(host, "sequence setup", err);

    // The project's values first; the command line's --set and --key go over them.
    std::string project_text;
    if (const Outcome ended = LoadProjectValues(command, host, &project_text)) return *ended;
    const std::vector<ProjectLine> project_lines = ProjectValueLines(project_text);
    const std::string project_name = command.project == "-" ? "standard input" : command.project;
    WarnAboutProjectLines(host, project_lines, project_name, std::cerr);
    GivenValues given = GivenInProject(project_lines, project_name);
    if (const Outcome ended = ApplyValues(command, host, effect, &given)) return *ended;
    // A file or layer the plug-in will not use, or a value on a parameter
    // the chosen modes do not use, draws nothing and is no error to it;
    // say so here, before the render.
    const std::set<int> unused = WarnAboutPopupSources(host, effect, command.time, std::cerr);
    WarnAboutPresetFiles(host, effect, command.time, unused, std::cerr);
    WarnAboutUnusedSettings(host, effect, command.time, given, unused, std::cerr);

    hostemu::Image out;
    if (const Outcome ended = RenderFrames(command, region, host, effect, &out)) return *ended;
    WarnAboutWhatTheOutputLost(command, host, effect, out, std::cerr);
    return WriteAndSetDown(command, region, host, out);
}

}  // namespace

int main(int argc, char** argv)
{
    // An image too large for memory, or a read the library reports by
    // throwing, ends with a message rather than an abort.
    RemoveTemporaryFilesOnInterrupt();
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "error: out of memory\n";
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
    }
    return kBadInput;
}
