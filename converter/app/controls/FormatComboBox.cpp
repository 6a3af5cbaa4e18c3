/*
 * Draws and sizes an owner-drawn combo box of catalogue items, where each row's item data is the
 * CMediaCatalogItem pointer AddEntry stored and its MEDIA_ITEM_GROUP flag makes the row a heading.
 * DrawItem and OnDropDown both split a row's text with SplitColumns into a left name and an
 * optional right part. Both measure the right column with RightColumnWidth in the normal font, so
 * the dropped list's width matches what DrawItem draws. Headings use the bold font and no icon,
 * and format rows get the icon FormatIconIndex picks.
 */
#include "FormatComboBox.h"

#include <algorithm>

#include "AppGlobals.h"
#include "AppPaths.h"
#include "CDC.h"
#include "ControlDrawing.h"
#include "ControlRules.h"
#include "controls/ImageComboBox.h"
#include "MediaCatalogItem.h"

namespace {

constexpr int kIconSide = 16;
// Left edge of text in a list with icons: DrawIcon puts the 16-pixel icon 2 pixels in, so the text
// starts 2 pixels after the icon.
constexpr int kIconIndent = 20;
// Between the row's edges and its texts.
constexpr int kTextInset = 2;
// Between a format's name and its description in the dropped list.
constexpr int kColumnGap = 8;
// The dropped list's frame, left and right.
constexpr int kListBorders = 2;

int TextWidth(HDC dc, const CString& text)
{
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size);
    return size.cx;
}

} // namespace

// The parent reflects CBN_DROPDOWN back, so the box widens its own list just before it opens.
FW_BEGIN_MESSAGE_MAP(CFormatComboBox, CComboBox)
    FwOnReflectControl(CBN_DROPDOWN, &ThisClass::OnDropDown),
FW_END_MESSAGE_MAP()

int FormatIconIndex(int category)
{
    if (category == MEDIA_CATEGORY_VIDEO)
        return 0;
    if (category == MEDIA_CATEGORY_AUDIO)
        return 1;
    // Categories 10 to 12 share image 2; every other value, negatives included, gets no icon.
    if (category >= 10 && category <= 12)
        return 2;
    return -1;
}

void CFormatComboBox::SetRightColumn(int width, COLORREF colour, BOOL leftAligned)
{
    m_rightWidth = width;
    m_rightColour = colour;
    m_rightLeftAligned = leftAligned;
    if (m_hWnd)
        Invalidate();
}

int CFormatComboBox::AddEntry(const wchar_t* text, CMediaCatalogItem* entry)
{
    int index = AddString(text);
    // A negative result (CB_ERR or CB_ERRSPACE) adds nothing and is passed back; a sorted box may
    // place the text anywhere, so the data goes on the index that was returned.
    if (index >= 0)
        SetItemDataPtr(index, entry);
    return index;
}

CMediaCatalogItem* CFormatComboBox::GetEntry(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    DWORD_PTR data = GetItemData(index);
    // Out-of-range rows and CB_ERR data read as no entry, so IsHeading is false for them.
    return data == static_cast<DWORD_PTR>(CB_ERR) ? nullptr : reinterpret_cast<CMediaCatalogItem*>(data);
}

bool CFormatComboBox::IsHeading(int index) const
{
    const CMediaCatalogItem* entry = GetEntry(index);
    return entry && (entry->m_flags & MEDIA_ITEM_GROUP) != 0;
}

int CFormatComboBox::FormatRowFrom(int index) const
{
    const int count = GetCount();
    // With rows heading, format, heading, format: starting from 2 gives 3, and starting from 4
    // gives -1.
    for (int i = index < 0 ? 0 : index; i < count; i++) {
        if (!IsHeading(i))
            return i;
    }
    return -1;
}

int CFormatComboBox::FirstHeadingRow() const
{
    const int count = GetCount();
    for (int i = 0; i < count; i++) {
        if (IsHeading(i))
            return i;
    }
    return -1;
}

void CFormatComboBox::DrawIcon(HDC dc, const RECT& r, const CMediaCatalogItem* entry)
{
    if (!entry)
        return;
    int image = FormatIconIndex(entry->m_category);
    if (image < 0)
        return;
    // Drawn 2 pixels from the left and centred vertically: in an 18-pixel row the icon's top is 1
    // pixel down.
    ImageList_Draw(*m_images, image, dc, r.left + 2, r.top + (r.bottom - r.top - kIconSide) / 2, ILD_TRANSPARENT);
}

HGDIOBJ CFormatComboBox::NormalFont() const
{
    return GetFont() ? static_cast<HGDIOBJ>(GetFont()) : ::GetStockObject(DEFAULT_GUI_FONT);
}

HGDIOBJ CFormatComboBox::HeadingFont() const
{
    if (g_pAppPaths && g_pAppPaths->m_fontBold.GetSafeHandle())
        return g_pAppPaths->m_fontBold.GetSafeHandle();
    return NormalFont();
}

int CFormatComboBox::TextStart(bool heading) const
{
    return m_images && m_images->GetSafeHandle() && !heading ? kIconIndent : kTextInset;
}

int CFormatComboBox::RightColumnWidth(HDC dc) const
{
    // Starts from the set width and grows to the widest right part plus both insets: a width of 32
    // with a 90-pixel description gives 94.
    int width = m_rightWidth;
    const int count = GetCount();
    for (int i = 0; i < count; i++) {
        const ColumnTexts parts = SplitColumns(GetLBText(i), false);
        if (parts.hasRight)
            width = std::max(width, TextWidth(dc, parts.right) + 2 * kTextInset);
    }
    return width;
}

void CFormatComboBox::OnDropDown()
{
    CClientDC dc(this);
    const HGDIOBJ oldFont = dc.SelectObject(NormalFont());
    const int column = RightColumnWidth(dc.m_hDC);
    int widest = 0;
    const int count = GetCount();
    for (int i = 0; i < count; i++) {
        const bool heading = IsHeading(i);
        const ColumnTexts parts = SplitColumns(GetLBText(i), false);
        dc.SelectObject(heading ? HeadingFont() : NormalFont());
        const int right = parts.hasRight ? kColumnGap + column : kTextInset;
        // E.g. a format row in a list with icons, with a 60-pixel name and a 94-pixel column: 20 +
        // 60 + 8 + 94 = 182, and 184 once the borders are added below.
        widest = std::max(widest, TextStart(heading) + TextWidth(dc.m_hDC, parts.left) + right);
    }
    dc.SelectObject(oldFont);
    SendMessage(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(FitDroppedWidth(m_hWnd, widest + kListBorders)));
}

void CFormatComboBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    const int index = static_cast<int>(item->itemID);
    // The box sends -1 when there is no row to draw, and then nothing is painted, not even the
    // fill.
    if (index < 0)
        return;
    HDC dc = item->hDC;
    CDC* target = CDC::FromHandle(dc);
    const RECT& r = item->rcItem;
    const CMediaCatalogItem* entry = GetEntry(index);
    const bool inEdit = (item->itemState & ODS_COMBOBOXEDIT) != 0;
    // In the edit field a heading entry is drawn like a format row.
    const bool heading = entry && (entry->m_flags & MEDIA_ITEM_GROUP) && !inEdit;
    const bool disabled = !IsWindowEnabled();
    const bool selected = (item->itemState & ODS_SELECTED) && !heading;

    COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
    COLORREF fill = ::GetSysColor(COLOR_WINDOW);
    if (heading) {
        fill = RGB(0xF0, 0xF0, 0xF0);
    } else if (disabled) {
        text = ::GetSysColor(COLOR_BTNSHADOW);
        fill = ::GetSysColor(AppUsesVisualStyles() ? COLOR_WINDOW : COLOR_BTNFACE);
    } else if (selected) {
        text = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
        fill = ::GetSysColor(COLOR_HIGHLIGHT);
    }
    target->FillSolidRect(r, fill);
    // A 1-pixel line across the top separates every heading but the first from the rows above it.
    if (heading && index != FirstHeadingRow())
        target->FillSolidRect(r.left, r.top, r.right - r.left, 1, RGB(0xE0, 0xE0, 0xE0));

    if (m_images && m_images->GetSafeHandle() && !heading)
        DrawIcon(dc, r, entry);
    RECT left = r;
    left.left = r.left + TextStart(heading);
    const HGDIOBJ oldFont = ::SelectObject(dc, NormalFont());
    const ColumnTexts parts = SplitColumns(GetLBText(index), false);
    const int column = parts.hasRight ? RightColumnWidth(dc) : 0;
    // The name's rectangle ends where the right column begins; rows without a right part keep the
    // full width.
    left.right -= column;
    ::SelectObject(dc, heading ? HeadingFont() : NormalFont());
    DrawLineText(dc, parts.left, parts.left.GetLength(), left, DT_LEFT, text);
    if (parts.hasRight) {
        RECT right = r;
        right.left = r.right - column;
        right.right -= kTextInset;
        // Selected rows draw the right part in the highlight text colour, like the name, so it
        // shows on the highlight.
        COLORREF colour = disabled ? ::GetSysColor(COLOR_BTNSHADOW) : (selected ? text : m_rightColour);
        DrawLineText(dc, parts.right, parts.right.GetLength(), right, m_rightLeftAligned ? DT_LEFT : DT_RIGHT, colour);
    }
    ::SelectObject(dc, oldFont);
    if ((item->itemState & ODS_FOCUS) && !heading)
        target->DrawFocusRect(r);
}
