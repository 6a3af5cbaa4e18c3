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

// The answer of the box's default button (MB_DEFBUTTON1 to 4 of its buttons), which a box that
// cannot count down gives at once.
int DefaultButtonAnswer(UINT type);

// The countdown line for the seconds left: "Auto close within 00:20".
CString CountdownLine(int secondsLeft);
// The box's text with its countdown line for the seconds left.
CString TimedMessageText(const CString& text, int secondsLeft);
