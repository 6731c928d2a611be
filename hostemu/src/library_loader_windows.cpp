// Plug-in modules on Windows: DLLs through LoadLibrary.
#include <windows.h>

#include <system_error>

#include "hostemu/library.h"

namespace hostemu {

namespace {

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

std::string LastErrorText()
{
    const DWORD code = GetLastError();
    return std::system_category().message(int(code)) + " (error " + std::to_string(code) + ")";
}

}  // namespace

void* OpenLibrary(const std::string& path, std::string* error)
{
    // Dependencies of the module are looked for beside it, as the host does.
    HMODULE module = LoadLibraryExW(Wide(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr && error) *error = LastErrorText();
    return reinterpret_cast<void*>(module);
}

void* LibrarySymbol(void* library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(void* library)
{
    if (library) FreeLibrary(static_cast<HMODULE>(library));
}

}  // namespace hostemu
