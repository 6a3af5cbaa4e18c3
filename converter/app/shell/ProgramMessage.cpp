/*
 * Keeps the unattended flag process-wide in an atomic, and gives every program message the
 * application's name as its caption and, when unattended, a self-closing countdown.
 */
#include "ProgramMessage.h"

#include <atomic>

#include "CWinApp.h"
#include "TimedMessageBox.h"

namespace {

std::atomic<bool> g_unattended{false};

} // namespace

void SetUnattendedRun(bool unattended)
{
    g_unattended = unattended;
}

bool IsUnattendedRun()
{
    return g_unattended;
}

int ShowProgramMessage(HWND owner, const CString& text, UINT type)
{
    // Without an application object the caption is empty.
    const CString caption = FwGetApp() ? FwGetApp()->m_strAppName : CString();
    return TimedMessageBox(owner, text, caption, type, IsUnattendedRun() ? kAutoCloseSeconds : 0);
}
