// The decoding paths of a GIF side by side: every frame in true colour, every frame indexed and raised
// to 24 bits, and the first frame alone must show the same pixels, transparency marks included, and
// succeed or fail alike. A difference ends the run with the first pixel that differs.
#include "../GifPaths.h"
#include "FuzzInput.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes;
    if (!fuzz::Take(data, size, CRIMAGE_FORMAT_GIF, bytes))
        return 0;
    const std::string difference = gifpaths::Compare(bytes);
    if (!difference.empty()) {
        std::fprintf(stderr, "GIF decoding paths differ: %s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
