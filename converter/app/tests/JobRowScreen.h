#pragma once
// The job rows of Talvena.exe as the screen shows them, and the window driven as a user does:
// where a cell's lines of text are drawn, the pixels that stand out there, the format and preset
// chosen in their boxes, the end of a run.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "CString.h"
#include "GuiDriving.h"
#include "JobRowLayout.h"
#include "TalvenaProgramRun.h"
#include "TalvenaRes.h"
#include "TalvenaTestSupport.h"

inline RECT ToRect(const RowRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
inline RowRect ToRowRect(const RECT& r) { return RowRect{r.left, r.top, r.right, r.bottom}; }

// The middle of a band, `half` pixels above and below its centre line: where a band's single
// line of text is drawn, away from what sits at the band's top and bottom.
inline RECT MiddleOf(const RowRect& band, int half)
{
    const int middle = (band.top + band.bottom) / 2;
    return RECT{band.left, middle - half, band.right, middle + half};
}

// The info line of a file cell (sizes, times, frames) and the status text of a status cell.
inline RECT InfoLineOnScreen(const RECT& cell) { return MiddleOf(FileTextArea(ToRowRect(cell), RowMetrics{}), 8); }
inline RECT StatusTextOnScreen(const RECT& cell) { return MiddleOf(StatusTextRect(ToRowRect(cell), RowMetrics{}), 8); }

// Which pixels of a screen area stand out from the colour at its top-right corner, row by row.
inline std::vector<bool> InkMask(const RECT& area)
{
    const ScreenShot shot(area);
    const COLORREF ground = shot.At(area.right - 1, area.top);
    std::vector<bool> ink;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            ink.push_back(!NearColour(shot.At(x, y), ground, 24));
    return ink;
}

inline int ScreenInk(const RECT& area)
{
    const std::vector<bool> ink = InkMask(area);
    return static_cast<int>(std::count(ink.begin(), ink.end(), true));
}

// Waits for the run to end: the Convert button shows again in place of Stop.
inline bool WaitForIdle(HWND window)
{
    const HWND convert = GetDlgItem(window, IDC_CONVERT);
    const DWORD start = GetTickCount();
    while (!IsWindowVisible(convert) && GetTickCount() - start < 30000)
        Sleep(50);
    return IsWindowVisible(convert) != FALSE;
}

// Picks the combo box's entry as a user's choice does: selection, then the change notice.
inline void ChooseInCombo(HWND window, int comboId, int index)
{
    const HWND combo = GetDlgItem(window, comboId);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// The text of one entry of a combo box's list.
inline CString ComboText(HWND combo, int index)
{
    wchar_t text[256] = L"";
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length > 0 && length < 256)
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return CString(text);
}

// Where a row's state image goes: the first column, left of the input cell.
inline RECT StateImageOnScreen(const ProgramRun& program, HWND list, int row)
{
    const RECT input = program.CellOnScreen(list, row, JOB_COLUMN_INPUT);
    const int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, JOB_COLUMN_STATE, 0));
    return ToRect(StateImageRect(RowRect{input.left - width, input.top, input.left, input.bottom}));
}

// The share of a state image's pixels, as the program's own art has them (magenta shows the row
// through), that the screen shows at the place.
inline double StateImageShown(const RECT& place, int image)
{
    const Picture art = LoadPicture(IDB_JOB_STATES);
    if (art.width < (image + 1) * kStateImageSide)
        return 0;
    const ScreenShot shot(place);
    int own = 0, shown = 0;
    for (int y = 0; y < kStateImageSide; ++y)
        for (int x = 0; x < kStateImageSide; ++x) {
            const uint32_t p = art.At(image * kStateImageSide + x, y);
            const COLORREF colour = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            if (colour == RGB(255, 0, 255))
                continue;
            ++own;
            shown += NearColour(shot.At(place.left + x, place.top + y), colour) ? 1 : 0;
        }
    return own ? static_cast<double>(shown) / own : 0;
}
