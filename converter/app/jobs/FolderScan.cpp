#include "FolderScan.h"

#include <shlwapi.h>

#include "FileFilter.h"
#include "FolderWalk.h"
#include "ConverterPaths.h"
#include "InputLists.h"

CFolderScan::~CFolderScan()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_ending = true;
        m_dropRead = 2;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CFolderScan::Add(const std::vector<CString>& paths, const CString& patterns, bool recursive)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_batches.push_back(Batch{paths, patterns, recursive});
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_all();
}

bool CFolderScan::Take(CScannedRow& next)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_found.empty()) {
        // All taken: the next row handed tells the window again.
        m_notified = false;
        return false;
    }
    next = std::move(m_found.front());
    m_found.pop_front();
    return true;
}

void CFolderScan::Cancel()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_batches.clear();
    m_found.clear();
    m_notified = false;   // nothing waits: the next row handed tells the window again
    if (m_reading)
        m_dropRead = 1;
}

bool CFolderScan::IsBusy()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_reading || !m_batches.empty() || !m_found.empty();
}

void CFolderScan::Notify()
{
    if (!m_notified.exchange(true))
        ::PostMessageW(m_window, m_message, 0, 0);
}

void CFolderScan::Hand(CScannedRow row)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // A row of a reading cut short meanwhile is not wanted any more.
        if (m_dropRead != 0)
            return;
        m_found.push_back(std::move(row));
    }
    Notify();
}

void CFolderScan::Run()
{
    for (;;) {
        Batch batch;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_wake.wait(lock, [this] { return m_ending || !m_batches.empty(); });
            if (m_ending)
                return;
            batch = m_batches.front();
            m_batches.pop_front();
            m_reading = true;
            m_dropRead = 0;
        }
        Read(batch);
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_reading = false;
        }
        // Told even when nothing was found: the window may wait for the end of the reading.
        m_notified = false;
        Notify();
    }
}

void CFolderScan::Read(const Batch& batch)
{
    // No patterns take every file; those that are no GIF give no row.
    CString include = batch.patterns.IsEmpty() ? CString(L"*") : batch.patterns;
    include.Replace(L'|', L';');
    CFileFilter filter;
    filter.SetPatterns(include, L"", 0);
    for (const CString& path : batch.paths) {
        if (m_dropRead != 0)
            return;
        if (!::PathIsDirectoryW(path)) {
            Describe(path, true);
            continue;
        }
        CFolderWalk walk(&m_dropRead);
        walk.Walk(path, batch.recursive, [&](const CString& file) {
            if (filter.Match(GetFileNamePart(file)))
                Describe(file, false);
        });
    }
}

void CFolderScan::Describe(const CString& path, bool named)
{
    ForEachListedFile(path, named, [this](const CString& file, bool fileNamed) {
        DescribeFile(file, fileNamed);
        return m_dropRead == 0;
    });
}

void CFolderScan::DescribeFile(const CString& path, bool named)
{
    auto item = std::make_unique<CConvertListItem>();
    // A reading cut short stops inside the file too: the window's end waits for no large GIF.
    if (item->SetSource(path, &m_dropRead) == 0 || named)
        Hand(CScannedRow{path, std::move(item)});
}
