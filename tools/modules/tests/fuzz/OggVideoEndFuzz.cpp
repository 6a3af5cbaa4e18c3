// The mending of an Ogg video's end on any bytes (the first two the frames it is to end after):
// it never reads or writes past what is there, and a file it says ends so is left as it is when
// mended again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "OggVideoEnd.h"

namespace {

// Room for the pages the mending may add: at most 65535 repeats, 255 to a page of 282 bytes.
constexpr size_t kRoom = (65535 / 255 + 1) * 282;

// The file's bytes after mending it to end after `frames`, and whether it ends so.
bool Mend(const std::vector<char>& before, int64_t frames, std::vector<char>& after)
{
    std::vector<char> buffer(before.size() + kRoom);
    FILE* file = fmemopen(buffer.data(), buffer.size(), "w+");
    if (!file || std::fwrite(before.data(), 1, before.size(), file) != before.size())
        std::abort();
    const bool ended = EndOggVideoAfter(file, frames) == OggVideoEnd::ENDS_AFTER;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    if (size < long(before.size()))
        std::abort();
    after.assign(buffer.begin(), buffer.begin() + size);
    return ended;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int64_t frames = data[0] | data[1] << 8;
    const std::vector<char> file(data + 2, data + size);
    std::vector<char> mended, again;
    if (!Mend(file, frames, mended))
        return 0;
    if (!Mend(mended, frames, again) || again != mended)
        std::abort();
    return 0;
}
