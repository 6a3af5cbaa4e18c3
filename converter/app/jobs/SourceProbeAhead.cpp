/*
 * Keeps one probe of the next row's source running ahead. Plan records the item and path. Launch
 * starts a task that blocks on a manual-reset event until Go. Take hands the result over only when
 * the item, the path, the probe's success and the file's size and write time all match. Each
 * Launch first lets any earlier probe run and waits for it.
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

CSourceProbeAhead::CSourceProbeAhead() : m_go(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CSourceProbeAhead::~CSourceProbeAhead()
{
    Wait();
    if (m_go)
        CloseHandle(m_go);
}

void CSourceProbeAhead::Wait()
{
    if (!m_probe.valid())
        return;
    Go();
    m_probe.wait();
}

void CSourceProbeAhead::Go()
{
    if (m_go)
        SetEvent(m_go);
}

void CSourceProbeAhead::Plan(const CConvertItem* item, const CString& source)
{
    m_plannedItem = item;
    m_plannedSource = item ? source : CString();
}

void CSourceProbeAhead::Launch(CStopFlag* stop)
{
    Wait();
    m_item = nullptr;
    m_info.reset();
    m_probe = std::future<int>();
    const CConvertItem* item = m_plannedItem;
    const CString source = m_plannedSource;
    m_plannedItem = nullptr;
    // With no plan, no event, an empty path or attributes that cannot be read, nothing is launched
    // and Take later returns false.
    if (!item || !m_go || source.IsEmpty() || !ReadFileFacts(source, m_file))
        return;
    // The event stays set once Go sets it, so it is reset here for each new probe.
    ResetEvent(m_go);
    m_item = item;
    m_source = source;
    m_info = std::make_unique<CMediaInfo>();
    CMediaInfo* info = m_info.get();
    const HANDLE go = m_go;
    m_probe = std::async(std::launch::async, [info, source, stop, go] {
        WaitForSingleObject(go, INFINITE);
        return info->Probe(source, stop);
    });
}

bool CSourceProbeAhead::Take(const CConvertItem* item, const CString& source, CMediaInfo& info)
{
    // On a mismatch the probe is left waiting; the next Launch or the destructor lets it go and
    // waits for it.
    if (!item || item != m_item || source != m_source || !m_probe.valid())
        return false;
    Go();
    const bool described = m_probe.get() == 0;
    m_item = nullptr;
    WIN32_FILE_ATTRIBUTE_DATA now{};
    if (!described || !ReadFileFacts(source, now) || !SameFile(now, m_file))
        return false;
    info = std::move(*m_info);
    m_info.reset();
    return true;
}
