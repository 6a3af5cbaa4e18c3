#pragma once
// A message box that answers itself when nobody is there to: after a countdown, shown on its
// last line as the file-exists prompt shows its own ("Auto close within 00:20"), it takes its
// default button.
#include <windows.h>

#include "CString.h"

// The seconds from which a window that closes by itself counts down.
constexpr int kAutoCloseSeconds = 20;

// MessageBoxW's answer. With `seconds` above 0 the box closes itself with its default button once
// they have passed; with 0 it is a plain message box.
int TimedMessageBox(HWND owner, const CString& text, const CString& caption, UINT type, int seconds);

// The countdown line for the seconds left: "Auto close within 00:20".
CString CountdownLine(int secondsLeft);
// The box's text with its countdown line for the seconds left.
CString TimedMessageText(const CString& text, int secondsLeft);
