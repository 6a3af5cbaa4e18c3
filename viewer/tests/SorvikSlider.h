#pragma once
// The slider of the running viewer's control bar, read from the screen: where its channel lies and
// how much of it the decoded (light) part covers.
#include <windows.h>

#include "GuiDriving.h"

constexpr COLORREF kBarGround = RGB(0x30, 0x30, 0x30);
constexpr COLORREF kDecodedPart = RGB(112, 112, 112);

// The control bar (0xE805 of the main window).
inline HWND SorvikControlBar(HWND mainWindow) { return ::GetDlgItem(mainWindow, 59397); }

// The slider's channel on the screen, one row in the middle of the bar: from the item's left
// (200 pixels in) plus half a thumb, to the first gap of the bar's ground after it.
inline void SorvikSliderChannel(HWND mainWindow, int& left, int& right, int& y)
{
    RECT bar{};
    ::GetWindowRect(SorvikControlBar(mainWindow), &bar);
    y = (bar.top + bar.bottom) / 2;
    left = bar.left + 210;
    ScreenShot shot(RECT{bar.left, y, bar.right, y + 1});
    right = left;
    for (int x = left; x < bar.right - 3; x++) {
        bool ground = true;
        for (int i = 0; i < 3; i++)
            ground = ground && NearColour(shot.At(x + i, y), kBarGround, 2);
        if (ground) {
            right = x;
            break;
        }
    }
}

// How many pixels of the channel the decoded part falls short of its end: the frames still to
// come. The end piece of the channel covers its last 3 pixels.
inline int SorvikDecodingLeft(HWND mainWindow)
{
    int left = 0, right = 0, y = 0;
    SorvikSliderChannel(mainWindow, left, right, y);
    ScreenShot shot(RECT{left, y, right, y + 1});
    int end = left;
    for (int x = left; x < right; x++)
        if (NearColour(shot.At(x, y), kDecodedPart, 4))
            end = x + 1;
    return right - end;
}
