// Build-time generator: writes one plug-in's property list resource from its
// identity (chosen at compile time) into the file named on the command line.
#include <cstdio>

#include "pipl_writer.h"
#include OMBRIX_PIPL_IDENTITY_HEADER

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    const std::vector<uint8_t> bytes = Ombrix::BuildPiplBytes(OMBRIX_PIPL_IDENTITY);
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok ? 0 : 1;
}
