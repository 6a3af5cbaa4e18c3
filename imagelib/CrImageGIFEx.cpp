#include "CrImageGIFEx.h"

#include "CrHandleFile.h"

int CrImageGIFEx::LoadFrames(const wchar_t* path, ILoadCallback* callback)
{
    // The decoder reads in large blocks of its own, straight from the system: a small file takes one
    // read. The file starts at its beginning, so the decoder need not ask where it is.
    CrHandleFile file;
    if (!path || !file.OpenForReading(path))
        return -1;
    return DecodeStream(&file, callback, 0).answer;
}

int CrImageGIFEx::DecodeFrames(CrFile* file, ILoadCallback* callback)
{
    return DecodeStream(file, callback).answer;
}
