// Writes the pattern reader's seed corpus into a folder: sound pattern files
// of every image mode, depth, compression and alpha choice, and files of
// several patterns, so that fuzzing starts from real records of each kind.
//   pat_seed_corpus <folder>
#include <cstdio>
#include <fstream>
#include <string>

#include "pat_writer.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pat_seed_corpus <folder>\n");
        return 2;
    }
    for (const auto& [name, bytes] : Ombrix::PatWriter::SeedFiles()) {
        const std::string path = std::string(argv[1]) + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
