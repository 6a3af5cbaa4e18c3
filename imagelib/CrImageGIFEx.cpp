#include "CrImageGIFEx.h"

#include "CrIOFile.h"

#include <cstdio>

int CrImageGIFEx::LoadFrames(const wchar_t* path, ILoadCallback* callback)
{
    CrIOFile file;
    if (!path || !file.Open(path, L"rb"))
        return -1;
    // The decoder reads in large blocks of its own: the runtime's buffer would only copy them again.
    setvbuf(file.GetStream(), nullptr, _IONBF, 0);
    return DecodeFrames(&file, callback);
}

int CrImageGIFEx::DecodeFrames(CrFile* file, ILoadCallback* callback)
{
    return DecodeStream(file, callback).answer;
}
