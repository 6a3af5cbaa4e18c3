/*
 * Wraps the extended combo box's item messages in calls by index that take plain text and image
 * indices. Each call fills a COMBOBOXEXITEMW whose mask carries only the fields that call reads or
 * writes. FindStringExact and the width measuring both read items through GetItemText. Each
 * reflected CBN_DROPDOWN measures every item's text in the control's font and sets the inner
 * combo's dropped width, which FitDroppedWidth widens for a scroll bar and clamps to the screen's
 * right edge.
 */
#include "controls/ImageComboBox.h"

#include "CDC.h"

FW_BEGIN_MESSAGE_MAP(CImageComboBox, CComboBoxEx)
    FwOnReflectControl(CBN_DROPDOWN, &ThisClass::OnDropDown),
FW_END_MESSAGE_MAP()

CString CImageComboBox::GetEditText() const
{
    // Only editable styles have an edit part; without one, the control's own window text stands
    // for it.
    HWND edit = GetEditCtrl();
    return edit ? CWnd::FromHandle(edit)->GetWindowText() : GetWindowText();
}

void CImageComboBox::SetEditText(const wchar_t* text)
{
    HWND edit = GetEditCtrl();
    ::SetWindowTextW(edit ? edit : m_hWnd, text);
}

CString CImageComboBox::GetItemText(int index) const
{
    // Text longer than 1023 characters comes back cut to this buffer. A failed GetItem, for
    // example on an index past the end, gives an empty string.
    wchar_t text[1024] = L"";
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT;
    item.iItem = index;
    item.pszText = text;
    item.cchTextMax = 1024;
    if (!GetItem(&item))
        return CString();
    // pszText is read as the control returned it and guarded against null, rather than assumed to
    // still be `text`.
    return CString(item.pszText ? item.pszText : L"");
}

// Either out pointer may be null to skip that value. On failure neither is written and FALSE is
// returned.
BOOL CImageComboBox::GetItemImages(int index, int* image, int* selectedImage) const
{
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
    item.iItem = index;
    if (!GetItem(&item))
        return FALSE;
    if (image)
        *image = item.iImage;
    if (selectedImage)
        *selectedImage = item.iSelectedImage;
    return TRUE;
}

int CImageComboBox::InsertItem(int index, const wchar_t* text, int image, int selectedImage)
{
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
    item.iItem = index;
    item.pszText = const_cast<wchar_t*>(text);
    item.iImage = image;
    // With the default -1, an item inserted with image 3 shows image 3 both selected and
    // unselected.
    item.iSelectedImage = selectedImage == -1 ? image : selectedImage;
    return CComboBoxEx::InsertItem(&item);
}

int CImageComboBox::InsertIndentedItem(int index, const wchar_t* text, int indent, int image, int selectedImage)
{
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT;
    item.iItem = index;
    item.pszText = const_cast<wchar_t*>(text);
    item.iImage = image;
    item.iSelectedImage = selectedImage == -1 ? image : selectedImage;
    item.iIndent = indent;
    return CComboBoxEx::InsertItem(&item);
}

BOOL CImageComboBox::SetItemImage(int index, int image, int selectedImage)
{
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_IMAGE;
    item.iItem = index;
    item.iImage = image;
    // Unlike the insert calls, -1 here leaves the item's current selected image untouched, because
    // CBEIF_SELECTEDIMAGE stays out of the mask.
    if (selectedImage != -1) {
        item.mask |= CBEIF_SELECTEDIMAGE;
        item.iSelectedImage = selectedImage;
    }
    return SetItem(&item);
}

BOOL CImageComboBox::SetItemText(int index, const wchar_t* text)
{
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<wchar_t*>(text);
    return SetItem(&item);
}

int CImageComboBox::FindStringExact(int start, const wchar_t* text) const
{
    int count = GetCount();
    // A negative start counts as 0, and entries before start are never checked. A null text
    // compares as empty, so it matches only an item with empty text.
    for (int i = start < 0 ? 0 : start; i < count; i++) {
        CString entry = GetItemText(i);
        // The comparison uses the user's locale and ignores case, so "ABC" matches an item "abc".
        if (::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, entry, -1, text ? text : L"", -1) == CSTR_EQUAL)
            return i;
    }
    return -1;
}

void CImageComboBox::AdjustDroppedWidth()
{
    int imageWidth = 0;
    if (HIMAGELIST images = GetImageList()) {
        int cx = 0, cy = 0;
        if (ImageList_GetIconSize(images, &cx, &cy))
            imageWidth = cx + 1;
    }
    const int count = GetCount();
    int width = 0;
    {
        CClientDC dc(this);
        HGDIOBJ oldFont = dc.SelectObject(GetFont());
        int widest = 0;
        for (int i = 0; i < count; i++) {
            CSize extent = dc.GetTextExtent(GetItemText(i));
            if (extent.cx > widest)
                widest = extent.cx;
        }
        // The width is the widest text, plus two widths of "W", plus the icon width and 1, plus 8.
        // For example, with widest 120, "W" 11 and 16-pixel icons: 120 + 22 + 17 + 8 = 167.
        width = widest + 2 * dc.GetTextExtent(L"W", 1).cx + imageWidth + 8;
        // The old font goes back before the DC is released at the end of the block.
        dc.SelectObject(oldFont);
    }
    // The list belongs to the inner combo box, which answers for it.
    HWND inner = GetComboBoxCtrl();
    if (!inner)
        inner = m_hWnd;
    ::SendMessageW(inner, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(FitDroppedWidth(inner, width)), 0);
}

int FitDroppedWidth(HWND combo, int width)
{
    RECT dropped{};
    ::SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    const int itemHeight = static_cast<int>(::SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
    const int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
    // A scroll bar is allowed for once the items fill the list's height. For example, 10 items 16
    // high need 160, which is at least a 150-pixel list, so SM_CXVSCROLL is added.
    if (itemHeight * count >= dropped.bottom - dropped.top)
        width += ::GetSystemMetrics(SM_CXVSCROLL);
    RECT window{};
    ::GetWindowRect(combo, &window);
    const int screen = ::GetSystemMetrics(SM_CXSCREEN);
    // For example, a combo at x 1800 on a 1920-wide screen asking for 200: 1800 + 200 + 2 exceeds
    // 1920, so the width becomes 118.
    if (window.left + width + 2 > screen)
        width = screen - window.left - 2;
    return width;
}

// Runs on every drop-down, so the width follows items added since the last one.
void CImageComboBox::OnDropDown() { AdjustDroppedWidth(); }
