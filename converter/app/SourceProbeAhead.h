#pragma once
// The next row's source described while the current row converts. A probe run is a program
// start under the system's loader, and the next row need not wait for one: it takes the
// description made ahead when its item, its source path and the file itself are still those it
// was made for. Only a copy of the path goes with the probe, so rows moved or removed meanwhile
// touch nothing it holds.
#include <windows.h>

#include <future>
#include <memory>

#include "CString.h"
#include "MediaInfo.h"
#include "StopFlag.h"

class CConvertItem;

class CSourceProbeAhead {
public:
    CSourceProbeAhead() = default;
    CSourceProbeAhead(const CSourceProbeAhead&) = delete;
    CSourceProbeAhead& operator=(const CSourceProbeAhead&) = delete;
    // Waits for a probe under way (a stop flag set ends it within the runner's poll).
    ~CSourceProbeAhead();

    // Starts describing `source` for `item`, after the probe before it has ended.
    void Start(const CConvertItem* item, const CString& source, CStopFlag* stop);
    // Moves the description made for this item and source into `info`; false when there is
    // none, it failed, or the file has changed since.
    bool Take(const CConvertItem* item, const CString& source, CMediaInfo& info);

private:
    void Wait();

    const CConvertItem* m_item = nullptr;
    CString m_source;
    WIN32_FILE_ATTRIBUTE_DATA m_file{};
    std::unique_ptr<CMediaInfo> m_info;
    std::future<int> m_probe;
};
