/*
 * Starts one probe of a source on a background task, then hands its description over only when the
 * same item and path ask for it and the file's size and last write time still match those read at
 * start. Start and Take share the remembered item, path, file facts and future. Each Start first
 * waits out the probe before it.
 */
#include "SourceProbeAhead.h"

namespace {

bool ReadFileFacts(const CString& path, WIN32_FILE_ATTRIBUTE_DATA& facts)
{
    return GetFileAttributesExW(path, GetFileExInfoStandard, &facts) != FALSE;
}

bool SameFile(const WIN32_FILE_ATTRIBUTE_DATA& a, const WIN32_FILE_ATTRIBUTE_DATA& b)
{
    return a.nFileSizeHigh == b.nFileSizeHigh && a.nFileSizeLow == b.nFileSizeLow &&
           CompareFileTime(&a.ftLastWriteTime, &b.ftLastWriteTime) == 0;
}

} // namespace

CSourceProbeAhead::~CSourceProbeAhead()
{
    Wait();
}

void CSourceProbeAhead::Wait()
{
    if (m_probe.valid())
        m_probe.wait();
}

void CSourceProbeAhead::Start(const CConvertItem* item, const CString& source, CStopFlag* stop)
{
    Wait();
    m_item = nullptr;
    m_info.reset();
    // The future is emptied before any early return, so a later Take finds no probe and returns
    // false.
    m_probe = std::future<int>();
    if (!item || source.IsEmpty() || !ReadFileFacts(source, m_file))
        return;
    m_item = item;
    m_source = source;
    m_info = std::make_unique<CMediaInfo>();
    CMediaInfo* info = m_info.get();
    const CString path = source;
    m_probe = std::async(std::launch::async, [info, path, stop] { return info->Probe(path, stop); });
}

bool CSourceProbeAhead::Take(const CConvertItem* item, const CString& source, CMediaInfo& info)
{
    if (!item || item != m_item || source != m_source || !m_probe.valid())
        return false;
    // get() waits for the probe and leaves the future empty. Clearing m_item also makes a second
    // Take for the same item fail.
    const bool described = m_probe.get() == 0;
    m_item = nullptr;
    WIN32_FILE_ATTRIBUTE_DATA now{};
    if (!described || !ReadFileFacts(source, now) || !SameFile(now, m_file))
        return false;
    info = std::move(*m_info);
    m_info.reset();
    return true;
}
