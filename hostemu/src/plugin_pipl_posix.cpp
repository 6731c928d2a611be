// A plug-in's property list on Linux: the ELF section ".pipl".
#include "hostemu/pipl.h"

namespace hostemu {

bool ReadPluginPipl(const std::string& path, std::vector<uint8_t>* bytes, std::string* error)
{
    return ReadPiplSection(path, bytes, error);
}

}  // namespace hostemu
