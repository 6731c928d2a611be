/*
 * Prints the plug-in's about text or its parameter list to the command's report stream, then turns
 * the host's gathered problems into the exit code.
 */
#include "plugin_text.h"

#include <algorithm>
#include <string>

#include "host_results.h"
#include "options.h"

namespace ombrix_render {

int PrintAbout(const CommandLine& command, hostemu::Host& host)
{
    std::string text;
    if (PF_Err err = host.About(&text)) return PluginError(host, "about", err);
    // Carriage returns become newlines, so a CRLF pair prints a blank line.
    std::replace(text.begin(), text.end(), '\r', '\n');
    command.report() << text << "\n";
    return ReportProblems(host);
}

int PrintParams(const CommandLine& command, hostemu::Host& host, int layer_width, int layer_height)
{
    command.report() << DescribeParams(host.params(), layer_width, layer_height);
    host.Stop();
    return ReportProblems(host);
}

}  // namespace ombrix_render
