// Plug-in modules on Linux: shared objects through the dynamic loader.
#include <dlfcn.h>

#include "hostemu/library.h"

namespace hostemu {

void* OpenLibrary(const std::string& path, std::string* error)
{
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr && error) {
        const char* text = dlerror();
        *error = text ? text : "unknown loader error";
    }
    return library;
}

void* LibrarySymbol(void* library, const char* name) { return dlsym(library, name); }

void CloseLibrary(void* library)
{
    if (library) dlclose(library);
}

}  // namespace hostemu
