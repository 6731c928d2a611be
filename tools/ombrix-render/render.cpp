/*
 * Runs the end of a command in a fixed order. RenderFrames has the plug-in update its interface
 * (and answer the dynamic-flags query if its PIPL allows it), then renders. WriteAndSetDown then
 * writes the cropped picture and stops the host. A failure returns right away with the plug-in's
 * error.
 */
#include "render.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "host_results.h"
#include "output.h"

namespace ombrix_render {

Outcome RenderFrames(const CommandLine& command, const Region& region, hostemu::Host& host,
                     hostemu::Effect& effect, hostemu::Image* out)
{
    if (PF_Err err = effect.UpdateParamsUI()) return PluginError(host, "update parameters UI", err);
    // The dynamic-flags query goes only to plug-ins whose out_flags2 declare support for it.
    if (host.pipl().out_flags2 & PF_OutFlag2_SUPPORTS_QUERY_DYNAMIC_FLAGS) {
        if (PF_Err err = effect.QueryDynamicFlags()) return PluginError(host, "query dynamic flags", err);
    }
    hostemu::RenderSettings settings;
    settings.depth = command.depth;
    settings.time = command.time;
    settings.downsample = command.downsample;
    if (command.region_given) {
        // PF_LRect holds left, top, right and bottom, and the right and bottom edges are
        // exclusive. Region 10,20,30,40 asks for {10, 20, 40, 60}.
        settings.request = PF_LRect{region.x, region.y, region.x + region.width, region.y + region.height};
        settings.output_is_request = true;
    }
    // Each frame renders the same settings into the same OUT, so the last frame is the picture
    // that gets written.
    for (int i = 0; i < command.frames; ++i) {
        hostemu::RenderInfo info;
        if (PF_Err err = effect.Render(settings, out, &info)) return PluginError(host, "render", err);
        if (command.frames > 1 || command.frames_given)
            std::fprintf(command.report_file(), "frame %d: %.3f ms\n", i, info.smart_render_ms);
    }
    std::fflush(command.report_file());
    return std::nullopt;
}

int WriteAndSetDown(const CommandLine& command, const Region& region, hostemu::Host& host,
                    const hostemu::Image& out)
{
    std::string error;
    if (!command.output.empty() && !WriteOutput(command.output, CropToRegion(out, region), &error)) {
        std::cerr << "error: " << error << "\n";
        // The host is still stopped when writing fails, but the stop's own error is ignored so
        // that kWriteFailed is the result.
        host.Stop();
        return kWriteFailed;
    }
    if (PF_Err err = host.Stop()) return PluginError(host, "set-down", err);
    return ReportProblems(host);
}

}  // namespace ombrix_render
