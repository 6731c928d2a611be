/*
 * Resolves the gradient an effect draws from its path parameter through the preset file cache. In
 * test mode a fixed preset is read through a fresh local cache. Otherwise the path text is read,
 * and an empty path hands the read error to the caller through deferred instead of returning it. A
 * non-empty path returns the error instead, then fetches the project path and asks the context's
 * cache for the gradient at index.
 */
#include "gradients/grd_from_path.h"

#include <string>

#include "framework/files/preset_file_cache.h"
#include "framework/files/project_path.h"
#include "framework/params/string_arb_param.h"

namespace Ombrix {

namespace {

using GrdCache = PresetFileCache<GrdFile>;

// The preset the test road always draws.
constexpr const char* kTestGradientPath = "C:\\test\\default.grd";

}  // namespace

PF_Err LoadGrdFromPathParam(EffectRenderContext& context, int32_t path_index, int32_t index,
                            std::shared_ptr<const Grd>& grd, PF_Err& deferred)
{
    if (context.test_flag) {
        GrdCache own;
        // The local cache ends on return, but grd holds its own shared pointer; the project path
        // is passed empty.
        grd = own.Get(std::string(), kTestGradientPath, index);
        return PF_Err_NONE;
    }
    char buffer[kStringArbMaxText + 1];
    const PF_Err read_err = ReadPathParam(context.plugin_id, context.in_data, context.suites,
                                          context.effect.Get(), path_index, buffer,
                                          sizeof buffer);
    const std::string path(buffer);
    // An empty path leaves grd untouched and reports success, keeping any read error only in
    // deferred.
    if (path.empty()) {
        deferred = read_err;
        return PF_Err_NONE;
    }
    if (read_err != PF_Err_NONE) return read_err;
    std::string project;
    if (const PF_Err err = GetProjectPath(context.suites, project); err != PF_Err_NONE) return err;
    // Without a cache in the context, grd is left untouched and the call still succeeds.
    if (GrdCache* cache = context.PresetCache<GrdCache>(); cache != nullptr)
        grd = cache->Get(project, path, index);
    return PF_Err_NONE;
}

}  // namespace Ombrix
