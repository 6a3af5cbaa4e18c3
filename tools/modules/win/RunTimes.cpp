#include "RunTimes.h"

#include <cstdio>

CRunTimes::CRunTimes(const char* program)
{
    wchar_t log[MAX_PATH] = L"";
    const DWORD length = GetEnvironmentVariableW(L"MODULES_TIMES_LOG", log, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    m_log = log;
    m_line = program;
    Mark("start");
}

CRunTimes::~CRunTimes()
{
    if (m_log.empty())
        return;
    Mark("end");
    const std::string line = m_line.substr(0, m_line.find(' ')) + " " + (m_role.empty() ? "-" : m_role) +
                             m_line.substr(m_line.find(' ')) + "\n";
    // One write of the whole line to the end of the file: lines of runs side by side stay whole.
    HANDLE file = CreateFileW(m_log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
}

void CRunTimes::Mark(const char* name)
{
    if (m_log.empty())
        return;
    char mark[96];
    std::snprintf(mark, sizeof mark, " %s=%.1f", name, NowMs());
    m_line += mark;
}

double CRunTimes::NowMs()
{
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    const unsigned long long ticks = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    // 100 ns ticks since 1601; the Unix epoch is 11644473600 s later.
    return static_cast<double>(ticks - 116444736000000000ULL) / 10000.0;
}
