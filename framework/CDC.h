/*
 * Thin wrappers over GDI. CGdiObject and its pen, brush, font, bitmap and region kinds each hold
 * one object handle, which their destructor passes to DeleteObject. CDC holds an output handle and
 * a query handle of a device context, and forwards each drawing call to the matching GDI function.
 * Create methods hand the new handle to Attach. The paint, client and window contexts add a window
 * handle. FwOnEraseBkgnd wraps the context of a WM_ERASEBKGND in a temporary CDC for a message-map
 * handler.
 */
#pragma once
// Device contexts (plain, paint, client, window) and the GDI objects drawn with.
#include <windows.h>

#include "CString.h"
#include "CWnd.h"
#include "FwTypes.h"

// Holds at most one GDI handle in m_hObject; the subclasses only add creation calls and a typed
// conversion of that same handle.
class CGdiObject : public CObject {
public:
    // Null while nothing is held; the typed conversions of the subclasses cast this handle without
    // checking its kind.
    HGDIOBJ m_hObject = nullptr;

    CGdiObject() = default;
    // Copying is deleted because two wrappers of one handle would both pass it to DeleteObject
    // when destroyed.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    ~CGdiObject() override { DeleteObject(); }

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ handle);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    // GetObjectW fills buffer with up to size bytes describing the object and returns the count
    // written, zero on failure; GetLogFont and GetBitmap pass the size of their own structure.
    int GetObject(int size, void* buffer) const { return ::GetObjectW(m_hObject, size, buffer); }
    BOOL CreateStockObject(int index);
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // The BOOL of CreatePen is dropped here, so a caller of this constructor learns of a failed
    // creation only from GetSafeHandle.
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    // Each Create method returns what Attach reports for the handle GDI gave back, and GDI gives
    // back null when it cannot make the object.
    BOOL CreatePen(int style, int width, COLORREF colour) { return Attach(::CreatePen(style, width, colour)); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    BOOL CreateSolidBrush(COLORREF colour) { return Attach(::CreateSolidBrush(colour)); }
    BOOL CreateHatchBrush(int style, COLORREF colour) { return Attach(::CreateHatchBrush(style, colour)); }
    BOOL CreatePatternBrush(HBITMAP bitmap) { return Attach(::CreatePatternBrush(bitmap)); }
    BOOL CreateSysColorBrush(int index) { return Attach(::GetSysColorBrush(index)); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONTW* font) { return Attach(::CreateFontIndirectW(font)); }
    BOOL CreatePointFont(int tenthsOfPoint, const wchar_t* face, HDC dc = nullptr);
    int GetLogFont(LOGFONTW* font) const { return GetObject(sizeof(LOGFONTW), font); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

class CBitmap : public CGdiObject {
public:
    BOOL LoadBitmap(UINT resourceId);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
    {
        return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
    }
    BOOL CreateCompatibleBitmap(HDC dc, int width, int height) { return Attach(::CreateCompatibleBitmap(dc, width, height)); }
    int GetBitmap(BITMAP* info) const { return GetObject(sizeof(BITMAP), info); }
    CSize GetSize() const;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

// A top-down 32-bit DIB section of the given size for `dc`, its pixels in *bits; null when it
// cannot be made (or the size is empty).
inline HBITMAP CreateTopDownDib32(HDC dc, int width, int height, void** bits)
{
    *bits = nullptr;
    // A zero or negative size returns before GDI is called, with *bits already set to null.
    if (width <= 0 || height <= 0)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 of *bits is the top row; at 32 bits a
    // pixel a row never needs padding (width 10 gives 40 bytes a row).
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    // The zeroed header leaves compression and colour-table fields at zero, so the pixels are
    // uncompressed with no palette; GDI returns null on failure.
    return ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
    BOOL CreateRectRgnIndirect(const RECT& r) { return Attach(::CreateRectRgnIndirect(&r)); }
    BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) { return Attach(::CreateRoundRectRgn(l, t, r, b, w, h)); }
    // This region is the destination and must already exist, for example from CreateRectRgn(0, 0,
    // 0, 0); the result is GDI's region type, or ERROR.
    int CombineRgn(const CRgn& a, const CRgn& b, int mode)
    {
        return ::CombineRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(a.m_hObject), static_cast<HRGN>(b.m_hObject), mode);
    }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};

// A device context. m_hDC receives output, m_hAttribDC answers queries; both are the same
// handle except where a derived context (off-screen, printing) says otherwise. A context that
// still holds a handle when destroyed deletes it.
class CDC : public CObject {
public:
    // Target of every drawing, selection and clipping call, and what GetSafeHdc and the HDC
    // conversion return.
    HDC m_hDC = nullptr;
    // Read by query calls such as GetDeviceCaps, GetTextColor, LPtoDP and GetTextMetrics; no
    // drawing call uses it.
    HDC m_hAttribDC = nullptr;
    // Only reported by IsPrinting; nothing in this class sets it.
    BOOL m_bPrinting = FALSE;

    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    ~CDC() override;

    // A temporary wrapper (no ownership) that lives until the thread's next idle time.
    static CDC* FromHandle(HDC dc);
    static void DeleteTempMap();

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    BOOL Attach(HDC dc);
    HDC Detach();
    // A null dc asks GDI for a memory context compatible with the screen.
    BOOL CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }
    BOOL DeleteDC();
    BOOL IsPrinting() const { return m_bPrinting; }
    int SaveDC() { return ::SaveDC(m_hDC); }
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }

    // A null object returns null without touching the context; otherwise the previously selected
    // object of that kind comes back, to be selected again before the new one is deleted.
    HGDIOBJ SelectObject(HGDIOBJ object) { return object ? ::SelectObject(m_hDC, object) : nullptr; }
    HGDIOBJ SelectObject(CGdiObject* object) { return object ? SelectObject(object->m_hObject) : nullptr; }
    HGDIOBJ SelectStockObject(int index) { return ::SelectObject(m_hDC, ::GetStockObject(index)); }
    // A null rgn passes a null region, which removes the context's clipping region.
    int SelectClipRgn(CRgn* rgn) { return ::SelectClipRgn(m_hDC, rgn ? static_cast<HRGN>(rgn->m_hObject) : nullptr); }
    int IntersectClipRect(const RECT& r) { return ::IntersectClipRect(m_hDC, r.left, r.top, r.right, r.bottom); }
    int ExcludeClipRect(const RECT& r) { return ::ExcludeClipRect(m_hDC, r.left, r.top, r.right, r.bottom); }
    int GetClipBox(RECT* r) const { return ::GetClipBox(m_hDC, r); }

    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    // The getters read m_hAttribDC while the matching setters write m_hDC, so they agree only
    // while both hold the same handle.
    COLORREF GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
    UINT SetTextAlign(UINT flags) { return ::SetTextAlign(m_hDC, flags); }

    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint GetWindowOrg() const;
    CPoint SetViewportOrg(int x, int y);
    CPoint GetViewportOrg() const;
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint SetBrushOrg(int x, int y);
    // Converts count points in place between logical and device units, using the mapping of
    // m_hAttribDC.
    void LPtoDP(POINT* points, int count = 1) const { ::LPtoDP(m_hAttribDC, points, count); }
    void DPtoLP(POINT* points, int count = 1) const { ::DPtoLP(m_hAttribDC, points, count); }

    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL Rectangle(const RECT& r) { return ::Rectangle(m_hDC, r.left, r.top, r.right, r.bottom); }
    BOOL Ellipse(const RECT& r) { return ::Ellipse(m_hDC, r.left, r.top, r.right, r.bottom); }
    BOOL RoundRect(const RECT& r, POINT corner) { return ::RoundRect(m_hDC, r.left, r.top, r.right, r.bottom, corner.x, corner.y); }
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    // brush must not be null: its handle is read without a check, while the HBRUSH overload passes
    // its brush to GDI as given.
    void FillRect(const RECT& r, CBrush* brush) { ::FillRect(m_hDC, &r, static_cast<HBRUSH>(brush->m_hObject)); }
    void FillRect(const RECT& r, HBRUSH brush) { ::FillRect(m_hDC, &r, brush); }
    void FrameRect(const RECT& r, CBrush* brush) { ::FrameRect(m_hDC, &r, static_cast<HBRUSH>(brush->m_hObject)); }
    void InvertRect(const RECT& r) { ::InvertRect(m_hDC, &r); }
    void FillSolidRect(const RECT& r, COLORREF colour);
    // The size form becomes a rectangle: x 10, y 20, cx 30, cy 5 gives (10, 20, 40, 25).
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) { FillSolidRect(CRect(x, y, x + cx, y + cy), colour); }
    void Draw3dRect(const RECT& r, COLORREF topLeft, COLORREF bottomRight);
    BOOL DrawEdge(RECT* r, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, r, edge, flags); }
    BOOL DrawFrameControl(RECT* r, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, r, type, state); }
    void DrawFocusRect(const RECT& r) { ::DrawFocusRect(m_hDC, &r); }
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
    // A null src passes a null source context, which only raster operations that use no source,
    // such as PATCOPY, accept.
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop)
    {
        return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
    }
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop)
    {
        return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
    }

    // A count of -1 lets DrawTextW measure a null-terminated text; with DT_CALCRECT the rectangle
    // is only sized, not drawn. The return value is the text height.
    int DrawText(const wchar_t* text, int count, RECT* r, UINT format) { return ::DrawTextW(m_hDC, text, count, r, format); }
    int DrawText(const CString& text, RECT* r, UINT format) { return DrawText(text, text.GetLength(), r, format); }
    // The length comes from GetLength, so the text needs no terminator.
    BOOL TextOut(int x, int y, const CString& text) { return ::TextOutW(m_hDC, x, y, text, text.GetLength()); }
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* r, const CString& text)
    {
        // The null spacing array leaves character spacing to the selected font; r is used only
        // when options ask for clipping or opaquing.
        return ::ExtTextOutW(m_hDC, x, y, options, r, text, static_cast<UINT>(text.GetLength()), nullptr);
    }
    CSize GetTextExtent(const wchar_t* text, int count) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
    BOOL GetTextMetrics(TEXTMETRICW* metrics) const { return ::GetTextMetricsW(m_hAttribDC, metrics); }
};

// BeginPaint and EndPaint around a paint handler.
class CPaintDC : public CDC {
public:
    // The PAINTSTRUCT that BeginPaint fills; its rcPaint is the area that needs redrawing.
    PAINTSTRUCT m_ps{};
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;

private:
    // Kept because EndPaint needs the window handle again.
    HWND m_hWnd;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

private:
    HWND m_hWnd;
};

class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

private:
    HWND m_hWnd;
};

// WM_ERASEBKGND: (context) → TRUE when the background was erased.
template <class T>
FwMessageEntry FwOnEraseBkgnd(BOOL (T::*fn)(CDC*))
{
    // The lambda casts the target to T, wraps the HDC carried in wParam through CDC::FromHandle,
    // and stores the handler's BOOL as the message result.
    return {FwEntryKind::Message, WM_ERASEBKGND, 0, 0, 0, [fn](CCmdTarget* t, FwDispatch& d) {
                // The CDC handed to the handler owns no handle, so the handler must neither keep
                // it nor delete the context.
                d.result = (static_cast<T*>(t)->*fn)(CDC::FromHandle(reinterpret_cast<HDC>(d.wParam)));
            }};
}
