/*
 * Loads a gradient preset file from disk into a list of shared gradients, and the GrdFile
 * constructor loads at once. LoadGrdFile opens the file, measures its size and passes stream and
 * size to LoadGrdFromStream. That function checks the header and parses entries until the stored
 * count is reached or one fails. Gradients parsed before a failure stay in the list.
 */
#include "gradients/grd.h"

#include <fstream>
#include <new>

#include "framework/files/file_exists.h"
#include "grd_parser.h"

namespace Ombrix {

namespace {

// Opened only when the path names a regular, readable file.
std::ifstream OpenBinaryFileStream(const std::u16string& path)
{
    std::ifstream stream;
    // When FileExists says no, the stream stays unopened, and LoadGrdFile reports that as not
    // found.
    if (FileExists(path)) stream.open(FileSystemPath(path), std::ios::in | std::ios::binary);
    return stream;
}

}  // namespace

GrdFile::GrdFile(std::u16string resolved_path) : PresetFile<Grd>(std::move(resolved_path))
{
    LoadGrdFile(*this);
}

void LoadGrdFromStream(std::istream& in, uint64_t size,
                       std::vector<std::shared_ptr<const Grd>>& gradients)
{
    GrdStream stream(in, size);
    std::string signature;
    uint16_t version;
    // The header must be this signature, version 5, 22 skipped bytes and then the list header; any
    // mismatch returns with nothing added.
    if (!ReadBytes(stream, signature, 4) || signature != "8BGR") return;
    if (!ReadU16BE(stream, version) || version != 5) return;
    if (!stream.Skip(22)) return;
    uint32_t count;
    if (!ReadListHeader(stream, count)) return;

    // Running out of memory ends the list like a short read: the gradients
    // read so far stay.
    try {
        for (uint32_t i = 0; i < count; ++i) {
            auto grd = std::make_shared<Grd>();
            // A malformed entry ends the list, and the entries already pushed are kept.
            if (!ParseGradient(stream, *grd)) return;
            gradients.push_back(std::move(grd));
        }
    } catch (const std::bad_alloc&) {
    }
}

void LoadGrdFile(GrdFile& file)
{
    try {
        std::ifstream in = OpenBinaryFileStream(file.path);
        if (!in.is_open() || !in.good()) {
            file.message = "not found.";
            return;
        }
        // The size is measured by seeking to the end so that GrdStream can refuse any length field
        // reaching past the file.
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0, std::ios::beg);
        // A failed tellg returns -1, which ends the load without setting a message.
        if (size < 0 || !in) return;
        LoadGrdFromStream(in, static_cast<uint64_t>(size), file.items);
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace Ombrix
