#pragma once
// The next row's source described while the current row's encoder runs. A probe run is a
// program start under the system's loader, and the next row need not wait for one: it takes the
// description made ahead when its item, its source path and the file itself are still those it
// was made for. Only a copy of the path goes with the probe, so rows moved or removed meanwhile
// touch nothing it holds.
//
// The run plans the next row before each job; the job takes its own description, launches the
// planned one as it starts the encoder, and lets it go once the encoder has said it started (or
// has ended), so the probe's start does not slow the encoder's.
#include <windows.h>

#include <future>
#include <memory>

#include "CString.h"
#include "MediaInfo.h"
#include "StopFlag.h"

class CConvertItem;

class CSourceProbeAhead {
public:
    CSourceProbeAhead();
    CSourceProbeAhead(const CSourceProbeAhead&) = delete;
    CSourceProbeAhead& operator=(const CSourceProbeAhead&) = delete;
    // Waits for a probe under way (a stop flag set ends it within the runner's poll).
    ~CSourceProbeAhead();

    // The source to describe next, for `item` (none when the item is null).
    void Plan(const CConvertItem* item, const CString& source);
    // Moves the description made for this item and source into `info`; false when there is
    // none, it failed, or the file has changed since.
    bool Take(const CConvertItem* item, const CString& source, CMediaInfo& info);
    // Starts the planned probe's thread, which waits for Go before it runs the probe.
    void Launch(CStopFlag* stop);
    // Lets the launched probe run; any thread may call it, any number of times.
    void Go();

private:
    void Wait();

    const CConvertItem* m_plannedItem = nullptr;
    CString m_plannedSource;
    const CConvertItem* m_item = nullptr;
    CString m_source;
    WIN32_FILE_ATTRIBUTE_DATA m_file{};
    std::unique_ptr<CMediaInfo> m_info;
    std::future<int> m_probe;
    HANDLE m_go;
};
