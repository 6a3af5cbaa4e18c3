#pragma once
// Sorvik.exe started by a test as a user starts it, closed as a user closes it, or ended.
#include <windows.h>

#include <cstdio>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CString.h"
#include "SorvikDriving.h"
#include "SorvikWindows.h"

class CSorvikProcess {
public:
    PROCESS_INFORMATION m_info{};

    ~CSorvikProcess() { End(); }

    // In `folder` when given, else in this program's current folder.
    bool Start(const CString& arguments, const wchar_t* folder = nullptr)
    {
        std::wstring command = L"\"" + SorvikProgramPath() + L"\" " + arguments.str();
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        return ::CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, &m_info);
    }
    // Run under this program as its debugger, which notes the faults raised in it (an access to
    // memory it may not touch, an illegal instruction, ...), also those it survives: the system
    // passes over one in a window procedure that it called back.
    bool StartWatchingFaults(const CString& arguments)
    {
        End();
        {
            std::lock_guard<std::mutex> hold(m_faultLock);
            m_faults.clear();   // each run's own
        }
        std::promise<bool> started;
        std::future<bool> result = started.get_future();
        const std::wstring command = L"\"" + SorvikProgramPath() + L"\" " + arguments.str();
        m_debugger = std::thread([this, command, &started] {
            std::wstring line = command;
            STARTUPINFOW startup{};
            startup.cb = sizeof startup;
            const bool made = ::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS,
                                               nullptr, nullptr, &startup, &m_info);
            started.set_value(made);
            if (made)
                WatchFaults();
        });
        if (result.get())
            return true;
        m_debugger.join();
        return false;
    }
    // The faults noted in the last run watched, one a line; empty when there were none.
    std::string Faults() const
    {
        std::lock_guard<std::mutex> hold(m_faultLock);
        return m_faults;
    }
    // Waits for the end (closing it when asked); true when it ended by itself with status 0.
    bool Close(HWND main, DWORD ms = 60000)
    {
        ::PostMessageW(main, WM_CLOSE, 0, 0);
        if (::WaitForSingleObject(m_info.hProcess, ms) != WAIT_OBJECT_0)
            return false;
        DWORD code = 1;
        ::GetExitCodeProcess(m_info.hProcess, &code);
        return code == 0;
    }
    void End()
    {
        if (!m_info.hProcess)
            return;
        if (::WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT)
            ::TerminateProcess(m_info.hProcess, 3);
        if (m_debugger.joinable())
            m_debugger.join();
        ::CloseHandle(m_info.hProcess);
        ::CloseHandle(m_info.hThread);
        m_info = PROCESS_INFORMATION{};
    }
    DWORD Id() const { return m_info.dwProcessId; }
    bool Drop(HWND target, const std::vector<CString>& paths) { return DropFilesOn(m_info.hProcess, target, paths); }

private:
    std::thread m_debugger;
    mutable std::mutex m_faultLock;
    std::string m_faults;

    static bool IsFault(DWORD code)
    {
        switch (code) {
        case EXCEPTION_ACCESS_VIOLATION: case EXCEPTION_ILLEGAL_INSTRUCTION: case EXCEPTION_PRIV_INSTRUCTION:
        case EXCEPTION_STACK_OVERFLOW: case EXCEPTION_INT_DIVIDE_BY_ZERO: case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        case EXCEPTION_IN_PAGE_ERROR:
            return true;
        default:
            return false;
        }
    }
    // The debugger's loop, on the thread that made the process, until it ends. Every exception is
    // passed on to the program's own handlers.
    void WatchFaults()
    {
        for (;;) {
            DEBUG_EVENT event{};
            if (!::WaitForDebugEvent(&event, INFINITE))
                return;
            DWORD answer = DBG_CONTINUE;
            if (event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT) {
                const EXCEPTION_RECORD& record = event.u.Exception.ExceptionRecord;
                if (IsFault(record.ExceptionCode)) {
                    char line[96];
                    std::snprintf(line, sizeof line, "exception %08lx at %p\n", record.ExceptionCode,
                                  record.ExceptionAddress);
                    std::lock_guard<std::mutex> hold(m_faultLock);
                    m_faults += line;
                }
                if (record.ExceptionCode != EXCEPTION_BREAKPOINT)
                    answer = DBG_EXCEPTION_NOT_HANDLED;
            } else if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT && event.u.CreateProcessInfo.hFile) {
                ::CloseHandle(event.u.CreateProcessInfo.hFile);
            } else if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT && event.u.LoadDll.hFile) {
                ::CloseHandle(event.u.LoadDll.hFile);
            }
            ::ContinueDebugEvent(event.dwProcessId, event.dwThreadId, answer);
            if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT)
                return;
        }
    }
};
