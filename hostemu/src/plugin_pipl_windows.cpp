// A plug-in's property list on Windows: the resource "PIPL" 16000,
// language English (US), found the way the host application finds it.
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "hostemu/pipl.h"

namespace hostemu {

namespace {

constexpr WORD kPiplId = 16000;
// English (US) only; FindResourceExW is asked for this language alone.
constexpr WORD kPiplLanguage = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);   // 1033

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

}  // namespace

bool ReadPluginPipl(const std::string& path, std::vector<uint8_t>* bytes, std::string* error)
{
    auto fail = [&](const std::string& text) {
        if (error) *error = path + ": " + text;
        return false;
    };
    std::error_code ec;
    // Rejects a directory before any attempt to load it.
    if (std::filesystem::is_directory(std::filesystem::path(Wide(path)), ec)) return fail("not a file");
    // Mapped as data: nothing of the module runs before its resource is read.
    HMODULE module = LoadLibraryExW(Wide(path).c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr)
        return fail("cannot open as a module: " + std::system_category().message(int(GetLastError())));
    bool ok = false;
    if (HRSRC info = FindResourceExW(module, L"PIPL", MAKEINTRESOURCEW(kPiplId), kPiplLanguage)) {
        const DWORD size = SizeofResource(module, info);
        HGLOBAL loaded = LoadResource(module, info);
        const void* data = loaded ? LockResource(loaded) : nullptr;
        if (data != nullptr) {
            const auto* p = static_cast<const uint8_t*>(data);
            // The bytes are copied because the locked pointer lies inside the mapped module, which
            // FreeLibrary releases below.
            bytes->assign(p, p + size);
            ok = true;
        } else {
            // Only the message is set; ok stays false and the module is still freed.
            fail("resource PIPL 16000 cannot be read");
        }
    } else {
        fail("no resource PIPL 16000 (language 1033)");
    }
    // Every path that loaded the module reaches this line, whether or not the resource was found.
    FreeLibrary(module);
    return ok;
}

}  // namespace hostemu
