#include "framework/files/project_path.h"

#include <cstring>

#include "framework/files/utf.h"

namespace Ombrix {

PF_Err GetProjectPath(const AEGP_SuiteHandler& suites, std::string& out)
{
    const AEGP_ProjSuite5* projects = suites.ProjSuite5();
    // Taken before the host makes the path's handle, so that the handle can
    // always be freed.
    const AEGP_MemorySuite1* memory = suites.MemorySuite1();
    AEGP_ProjectH project = nullptr;
    PF_Err err = projects->AEGP_GetProjectByIndex(0, &project);
    if (err != PF_Err_NONE) return err;

    AEGP_MemHandle path_handle = nullptr;
    err = projects->AEGP_GetProjectPath(project, &path_handle);
    if (path_handle == nullptr) return err;

    // The text is read no further than the handle reaches, even when the
    // host left out its terminating NUL.
    AEGP_MemSize size = 0;
    PF_Err read_err = memory->AEGP_GetMemHandleSize(path_handle, &size);
    void* data = nullptr;
    if (read_err == PF_Err_NONE) read_err = memory->AEGP_LockMemHandle(path_handle, &data);
    // A path that cannot be read is an error, not a project without a file.
    if (read_err == PF_Err_NONE && data == nullptr && size > 0) read_err = PF_Err_OUT_OF_MEMORY;
    if (read_err == PF_Err_NONE && data != nullptr) {
        const uint64_t max_units = size / sizeof(char16_t);
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        std::u16string text;
        for (uint64_t i = 0; i < max_units; ++i) {
            char16_t unit;
            std::memcpy(&unit, bytes + i * sizeof(char16_t), sizeof(unit));
            if (unit == 0) break;
            text.push_back(unit);
        }
        out = Utf16ToUtf8(text);
    }
    const PF_Err free_err = memory->AEGP_FreeMemHandle(path_handle);
    if (err == PF_Err_NONE) err = read_err;
    if (err == PF_Err_NONE) err = free_err;
    return err;
}

}  // namespace Ombrix
