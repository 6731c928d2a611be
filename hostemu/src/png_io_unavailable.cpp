// PNG files in a build without a PNG library (the Windows cross build: no
// PNG library is packaged for it). Every call fails with a message saying so.
#include "hostemu/png_io.h"

namespace hostemu {

namespace {

bool Unavailable(const std::string& path, std::string* error)
{
    if (error) *error = path + ": PNG files cannot be read or written: this build has no PNG library";
    return false;
}

}  // namespace

bool ReadPng(const std::string& path, Depth, Image*, std::string* error, std::string*, std::vector<std::string>*)
{
    return Unavailable(path, error);
}

bool WritePng(const std::string& path, const Image&, std::string* error) { return Unavailable(path, error); }

}  // namespace hostemu
