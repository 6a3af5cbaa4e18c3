/*
 * Tracks one conversion job. Each Reset stamps the item with a fresh process-wide generation and
 * clears its output, state and probe results. Finish, on completed jobs only, probes the output
 * once and adds it to iTunes when the options ask for it. Flag bits record what has already been
 * probed or added, so repeated calls do no work twice.
 */
#include "ConvertItem.h"

#include <windows.h>

#include <atomic>

#include "ITunes.h"
#include "JobStates.h"

uint64_t NextGeneration()
{
    // Atomic, so items reset on different threads still get distinct numbers. The first call
    // returns 1.
    static std::atomic<uint64_t> generations{0};
    return ++generations;
}

void CConvertItem::Reset(int resetSettings)
{
    // A new generation on every reset, even without resetSettings, so anything stamped with the
    // old value can tell the item has changed.
    m_generation = NextGeneration();
    m_flags = 0;
    if (resetSettings)
        m_settings.Reset();
    m_outputPath.Empty();
    // -1 stands for an output size that is not yet known.
    m_outputSize = -1;
    m_state = 0;
    m_jobFlags = 0;
    m_stateText.Empty();
    m_inputInfo.Reset();
    m_outputInfo.Reset();
    m_progress = CEncoderProgress{};
}

int CConvertItem::SetSource(const CString& path)
{
    m_settings.m_source = path;
    return 0;
}

int CConvertItem::Finish()
{
    if (m_state != JOB_COMPLETED)
        return 0;
    if (!(m_flags & ITEM_OUTPUT_PROBED))
        ProbeOutput();
    if (m_settings.m_options & CONVERT_ADD_TO_ITUNES)
        AddToITunes();
    return 0;
}

int CConvertItem::AddToITunes()
{
    if (m_state != JOB_COMPLETED)
        return -1;
    if (m_flags & ITEM_IN_ITUNES)
        return 0;
    if (AddFileToITunes(m_outputPath, FALSE) != 0)
        return -1;
    // Set only after a successful add, so a failed add is tried again on the next call.
    m_flags |= ITEM_IN_ITUNES;
    return 0;
}

CStringArray CompletedOutputPaths(const std::vector<const CConvertItem*>& items)
{
    CStringArray paths;
    for (const CConvertItem* item : items) {
        // Skips null entries, unfinished jobs, empty paths and outputs no longer on disk.
        if (item && item->m_state == JOB_COMPLETED && !item->m_outputPath.IsEmpty() &&
            ::GetFileAttributesW(item->m_outputPath) != INVALID_FILE_ATTRIBUTES)
            paths.Add(item->m_outputPath);
    }
    return paths;
}

int AddCompletedToITunes(const std::vector<const CConvertItem*>& items)
{
    CStringArray paths = CompletedOutputPaths(items);
    if (paths.GetSize() == 0)
        return 0;
    return AddFilesToITunes(paths, TRUE);
}

int CConvertItem::ProbeSource(CStopFlag* stop)
{
    if (m_inputInfo.Probe(m_settings.m_source, stop) != 0)
        return -1;
    // The flag is set only on success, so a failed probe can be retried.
    m_flags |= ITEM_SOURCE_PROBED;
    return 0;
}

int CConvertItem::ProbeOutput(CStopFlag* stop)
{
    if (m_outputInfo.Probe(m_outputPath, stop) != 0)
        return -1;
    m_flags |= ITEM_OUTPUT_PROBED;
    return 0;
}
