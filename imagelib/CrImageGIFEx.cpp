#include "CrImageGIFEx.h"

#include "CrIOFile.h"

#include <cstdio>

int CrImageGIFEx::LoadFrames(const wchar_t* path, ILoadCallback* callback)
{
    CrIOFile file;
    if (!path || !file.Open(path, L"rb"))
        return -1;
    // The decoder reads in large blocks of its own: the runtime's buffer would only copy them again.
    // The file starts at its beginning, so the decoder need not ask where it is.
    setvbuf(file.GetStream(), nullptr, _IONBF, 0);
    return DecodeStream(&file, callback, 0).answer;
}

int CrImageGIFEx::DecodeFrames(CrFile* file, ILoadCallback* callback)
{
    return DecodeStream(file, callback).answer;
}
