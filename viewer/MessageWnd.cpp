/*
 * Shows a short text hint in a topmost, layered popup that sits centred near the top of its owner
 * window and goes away after about five seconds or on a click. Create builds the popup and records
 * the owner, and it must come before ShowMessage, which returns at once while there is no window.
 * ShowMessage keeps the text as the window text, measures it, sizes and places the popup, renders
 * it and starts a one-second countdown timer. Render draws a three-piece image strip and the text
 * into a 32-bit bitmap and pushes it through the layered-window update with per-pixel alpha.
 * Reposition re-centres the popup over the owner without changing its width.
 */
#include "MessageWnd.h"

#include <algorithm>

#include "CDC.h"
#include "FrameRules.h"
#include "LayeredWindow.h"
#include "Settings.h"
#include "ViewerGlobals.h"
#include "resource.h"

namespace {
constexpr UINT_PTR kTimer = 20;
// Width of each image in the strip: the left end, the repeated middle and the right end.
constexpr int kPiece = 12;
constexpr int kHeight = 48;
// Distance of the hint's top below the owner window's top edge.
constexpr int kBelowTop = 64;
// Constant opacity applied on top of the per-pixel alpha: 192 of 255, so even the drawn pixels
// stay partly see-through.
constexpr BYTE kAlpha = 192;
} // namespace

FW_BEGIN_MESSAGE_MAP(CMessageWnd, CWnd)
    FwOnCreate(&ThisClass::OnCreate),
    FwOnTimer(&ThisClass::OnTimer),
    FwOnMouse(WM_LBUTTONDOWN, &ThisClass::OnLButtonDown),
FW_END_MESSAGE_MAP()

CMessageWnd::~CMessageWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CMessageWnd::Create(CWnd* owner)
{
    const wchar_t* windowClass = FwRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursorW(nullptr, IDC_ARROW));
    // The popup is created 48 by 48 with no parent; its real size and position come from PlaceAt.
    // WS_EX_LAYERED is what lets Render push its bitmap through the layered-window update.
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TOOLWINDOW, windowClass, nullptr, WS_POPUP, 0, 0, kHeight,
                  kHeight, nullptr, nullptr))
        return FALSE;
    m_pOwner = owner;
    if (g_pUIResources)
        SetFont(&g_pUIResources->m_fontNormal, FALSE);
    return TRUE;
}

int CMessageWnd::OnCreate(LPCREATESTRUCTW)
{
    if (Default() == -1)
        return -1;
    // Magenta pixels in the strip bitmap become the mask colour; if the image list cannot be
    // built, creating the window fails.
    return m_images.Create(IDB_MESSAGE_PIECES, kPiece, 3, RGB(0xFF, 0x00, 0xFF)) ? 0 : -1;
}

void CMessageWnd::Hide()
{
    KillTimer(kTimer);
    ShowWindow(SW_HIDE);
}

void CMessageWnd::ShowMessage(const wchar_t* text)
{
    if (!GetSafeHwnd())
        return;
    // The text is kept as the window text because Render reads it back from there.
    SetWindowText(text ? text : L"");
    if (!text) {
        Hide();
        return;
    }
    SIZE extent{};
    if (HDC dc = ::GetDC(m_hWnd)) {
        // The text is measured with the same large bold font Render draws it in, so the measured
        // width matches what is drawn.
        HGDIOBJ old = g_pUIResources ? ::SelectObject(dc, g_pUIResources->m_fontLargeBold) : nullptr;
        ::GetTextExtentPoint32W(dc, text, int(wcslen(text)), &extent);
        if (old)
            ::SelectObject(dc, old);
        ::ReleaseDC(m_hWnd, dc);
    }
    // A long name is cut with an ellipsis rather than making the hint wider than the window.
    CRect owner;
    if (m_pOwner && m_pOwner->GetSafeHwnd())
        m_pOwner->GetWindowRect(&owner);
    PlaceAt(HintWidth(extent.cx, owner.Width()));
    // Render follows PlaceAt because it takes its size from the client rectangle and its screen
    // position from the window rectangle.
    Render(kAlpha);
    SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Each new message restarts the countdown; SetTimer with the same id replaces the running
    // timer, so the hint stays about five seconds after the latest message.
    m_nSecondsLeft = 5;
    SetTimer(kTimer, 1000);
}

void CMessageWnd::PlaceAt(int width)
{
    CRect owner;
    if (m_pOwner && m_pOwner->GetSafeHwnd())
        m_pOwner->GetWindowRect(&owner);
    // The hint is centred horizontally, e.g. an owner at left 100 and 800 wide with a 300-wide
    // hint gives x = 100 + (800 - 300) / 2 = 350.
    const int x = owner.left + (owner.Width() - width) / 2;
    SetWindowPos(HWND(nullptr), x, owner.top + kBelowTop, width, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMessageWnd::Reposition()
{
    CRect rect;
    GetWindowRect(&rect);
    // The current width is kept, so the hint only moves to follow the owner.
    PlaceAt(rect.Width());
}

void CMessageWnd::Render(BYTE alpha)
{
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    const int height = client.Height();
    if (width <= 0 || height <= 0)
        return;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    m_bitmap.DeleteObject();
    // The previous bitmap is released and a new one is built on every render, sized to the current
    // client area.
    m_bitmap.Attach(CreateTopDownDib32(memory, width, height, &bits));
    if (!bits) {
        ::DeleteDC(memory);
        ::ReleaseDC(nullptr, screen);
        return;
    }
    HGDIOBJ oldBitmap = ::SelectObject(memory, m_bitmap);
    auto* pixels = static_cast<DWORD*>(bits);
    // Every pixel starts as zero, which the alpha pass below treats as fully clear.
    std::fill(pixels, pixels + size_t(width) * size_t(height), 0u);

    ImageList_Draw(m_images, 0, memory, 0, 0, ILD_NORMAL);
    // The middle piece is tiled every 12 pixels between the two ends, e.g. a width of 60 puts
    // middles at 12, 24 and 36 and the right end at 48; a width that is not a multiple of 12 makes
    // the last middle overlap the right end.
    for (int x = kPiece; x < width - kPiece; x += kPiece)
        ImageList_Draw(m_images, 1, memory, x, 0, ILD_NORMAL);
    ImageList_Draw(m_images, 2, memory, width - kPiece, 0, ILD_NORMAL);

    const CString text = GetWindowText();
    HGDIOBJ oldFont = g_pUIResources ? ::SelectObject(memory, g_pUIResources->m_fontLargeBold) : nullptr;
    ::SetBkMode(memory, TRANSPARENT);
    ::SetTextColor(memory, RGB(0xFF, 0xFF, 0xFF));
    // The text area is inset by half a piece on each side, keeping the text off the rounded ends.
    CRect area(kPiece / 2, 0, width - kPiece / 2, height);
    ::DrawTextW(memory, text, text.GetLength(), &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (oldFont)
        ::SelectObject(memory, oldFont);
    ::GdiFlush();
    // GDI leaves the alpha bytes alone: what was drawn is opaque, the black around the panel clear.
    for (size_t i = 0; i < size_t(width) * size_t(height); i++)
        pixels[i] = (pixels[i] & 0xFFFFFF) ? (pixels[i] | 0xFF000000u) : 0u;

    CRect window;
    GetWindowRect(&window);
    POINT position{window.left, window.top};
    SIZE size{width, height};
    POINT source{0, 0};
    // AC_SRC_ALPHA expects premultiplied colours; the loop above keeps that true, since each pixel
    // is either fully opaque or all zero.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    CallUpdateLayeredWindow(m_hWnd, screen, &position, &size, memory, &source, 0, &blend, ULW_ALPHA);
    ::SelectObject(memory, oldBitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}

void CMessageWnd::OnTimer(UINT_PTR id)
{
    if (id != kTimer)
        return;
    // Counts down once per second; Hide also kills the timer, so it does not keep firing.
    if (--m_nSecondsLeft <= 0)
        Hide();
}

void CMessageWnd::OnLButtonDown(UINT, CPoint) { Hide(); }
