#pragma once
// The Linux processes behind the programs a test runs under Wine (a Windows program's command
// line is its own), read from /proc through Wine's drive Z:, and ended as the system ends a
// process it must stop: kill -KILL. Windows only.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

// The command line of the process, its arguments joined by blanks; empty once it has ended.
inline std::string LinuxCommandLine(unsigned long pid)
{
    const std::wstring path = L"Z:\\proc\\" + std::to_wstring(pid) + L"\\cmdline";
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return std::string();
    std::string line(16384, '\0');
    line.resize(std::fread(&line[0], 1, line.size(), f));
    std::fclose(f);
    std::replace(line.begin(), line.end(), '\0', ' ');
    return line;
}

// The processes whose command lines hold every one of the words.
inline std::vector<unsigned long> LinuxProcessesWith(const std::vector<std::string>& words)
{
    std::vector<unsigned long> found;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(L"Z:\\proc\\*", &entry);
    if (search == INVALID_HANDLE_VALUE)
        return found;
    do {
        if (entry.cFileName[0] < L'0' || entry.cFileName[0] > L'9')
            continue;
        const unsigned long pid = std::wcstoul(entry.cFileName, nullptr, 10);
        const std::string line = LinuxCommandLine(pid);
        if (!line.empty() && std::all_of(words.begin(), words.end(),
                                         [&](const std::string& word) { return line.find(word) != std::string::npos; }))
            found.push_back(pid);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
}

// Sends the process SIGKILL with the system's kill program (Wine starts Linux programs, though
// without a handle to wait on); true once the process has ended.
inline bool KillLinuxProcess(unsigned long pid, DWORD timeoutMs = 10000)
{
    std::wstring line = L"kill -KILL " + std::to_wstring(pid);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"Z:\\bin\\kill", &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    if (process.hThread)
        CloseHandle(process.hThread);
    if (process.hProcess)
        CloseHandle(process.hProcess);
    const DWORD start = GetTickCount();
    while (!LinuxCommandLine(pid).empty()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(20);
    }
    return true;
}
