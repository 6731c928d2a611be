// Opening a plug-in module and finding its exports, on the platform the
// effect host runs on (a shared object on Linux, a DLL on Windows).
#pragma once

#include <string>

namespace hostemu {

// Loads the module at path (UTF-8). Null with a message in *error (without
// the path) when it cannot be loaded.
void* OpenLibrary(const std::string& path, std::string* error);

// The address of one of the module's exports, or null.
void* LibrarySymbol(void* library, const char* name);

// Gives back one OpenLibrary; the module is unloaded with the last one.
void CloseLibrary(void* library);

}  // namespace hostemu
