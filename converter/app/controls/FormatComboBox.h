#pragma once
// The owner-drawn list of catalogue entries: group headings in bold on grey, formats with an
// icon by their kind and a description in a right-hand column, which grows to its widest text;
// the dropped list is as wide as its widest entry. Item data is the catalogue object of the row.
#include "CImageList.h"
#include "Controls.h"

class CMediaCatalogItem;

class CFormatComboBox : public CComboBox {
    FW_DECLARE_MESSAGE_MAP()
public:
    // Icons by kind (not owned); null: none, and the text starts at the left.
    void SetImageList(CImageList* list) { m_images = list; }
    void SetRightColumn(int width, COLORREF colour, BOOL leftAligned);

    // A heading row (group) or a format row, with its catalogue object.
    int AddEntry(const wchar_t* text, CMediaCatalogItem* entry);
    CMediaCatalogItem* GetEntry(int index) const;
    bool IsHeading(int index) const;
    // The first format row at or after `index` (headings are never chosen); -1 when none.
    int FormatRowFrom(int index) const;

    void DrawItem(LPDRAWITEMSTRUCT item) override;

    CImageList* m_images = nullptr;
    int m_rightWidth = 32;
    COLORREF m_rightColour = ::GetSysColor(COLOR_BTNSHADOW);
    int m_rightLeftAligned = 0;   // 0: right-aligned in its column

private:
    int FirstHeadingRow() const;
    void DrawIcon(HDC dc, const RECT& r, const CMediaCatalogItem* entry);
    HGDIOBJ NormalFont() const;
    HGDIOBJ HeadingFont() const;
    // Where a row's left text starts: after the icon's place in a list with icons.
    int TextStart(bool heading) const;
    // The right-hand column: the width set, or what its widest text needs, measured in `dc` with
    // the normal font.
    int RightColumnWidth(HDC dc) const;
    void OnDropDown();
};

// Icon of a catalogue kind: video 0, audio 1, devices 2; -1 none.
int FormatIconIndex(int category);
