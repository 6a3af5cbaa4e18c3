#pragma once
// The program's messages to its user. A run started unattended (files on the command line, with
// "AutoStart" and "AutoClose" on) has nobody to click them: there each closes itself after a
// countdown and the run goes on, or ends, with its exit status telling what happened.
#include <windows.h>

#include "CString.h"

void SetUnattendedRun(bool unattended);
bool IsUnattendedRun();

// A message box with the program's name as its caption; MessageBoxW's answer.
int ShowProgramMessage(HWND owner, const CString& text, UINT type = MB_OK);
