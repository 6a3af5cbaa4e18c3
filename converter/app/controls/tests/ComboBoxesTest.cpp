// The converter's combo boxes: two-column items drawn, format headings, path selection under
// the file system's comparison, the history and its clear entry, and the frame-size fields.
#include <gtest/gtest.h>

#include <algorithm>

#include "ColumnComboBox.h"
#include "DibCanvas.h"
#include "FormatComboBox.h"
#include "MediaFormatCatalog.h"
#include "PathComboBoxEx.h"
#include "RecentList.h"
#include "SizeComboBox.h"
#include "SkinTestSupport.h"

namespace {

using ComboBoxesTest = SkinDialogTest;

TEST_F(ComboBoxesTest, ColumnItemsDrawTheirTwoParts)
{
    CColumnComboBox combo;
    ASSERT_TRUE(combo.SubclassDlgItem(IDC_COLUMN_COMBO, &m_dlg));
    // A 64-pixel second column, drawn in the blue that the checks below count as Bluish.
    combo.SetSecondColumn(64, RGB(0, 0, 230), TRUE);
    combo.AddString(L"High quality\t1280 x 720");
    combo.AddString(L"Plain entry");
    // The literal holds a backslash and a t, not a tab; the cases below expect this row to show a
    // right part too.
    combo.AddString(L"Escaped\\tright");
    // Row 0 gets a separator; the cases expect its line on the canvas's bottom pixel row, y = 17,
    // in the list but not in the edit field.
    combo.AddSeparator(0);

    // Each case gives the row, the item state and the hide-in-edit setting, and says whether the
    // right part and the separator line should appear.
    struct Case {
        int index;
        UINT state;
        BOOL hideInEdit;
        bool rightShown;
        bool separator;
    } cases[] = {
        {0, 0, FALSE, true, true},
        {0, ODS_COMBOBOXEDIT, FALSE, true, false},
        {0, ODS_COMBOBOXEDIT, TRUE, false, false},
        {1, 0, FALSE, false, false},
        {2, 0, FALSE, true, false},
    };
    for (const Case& c : cases) {
        // A fresh canvas for each case, so nothing from the previous drawing is counted.
        DibCanvas canvas(240, 18);
        combo.SetHideSecondInEdit(c.hideInEdit);
        DRAWITEMSTRUCT item = canvas.ComboItem(combo.m_hWnd, c.index, c.state);
        combo.DrawItem(&item);
        // More than 3 bluish pixels in the last 64 columns count as the right part being drawn.
        EXPECT_EQ(c.rightShown, canvas.Count(240 - 64, 240, Bluish) > 3) << c.index << " " << c.state;
        // The 8 pixels before the column are left out as the gap; nothing to their left may be
        // blue.
        EXPECT_EQ(0, canvas.Count(0, 240 - 64 - 8, Bluish)) << "the left part in the text colour";
        EXPECT_GT(canvas.Count(0, 120, [](COLORREF p) { return GetRValue(p) < 100 && GetGValue(p) < 100 && GetBValue(p) < 100; }), 5)
            << "left text";
        EXPECT_EQ(c.separator, canvas.At(120, 17) == RGB(216, 224, 232)) << c.index;
    }
    DibCanvas selected(240, 18);
    DRAWITEMSTRUCT item = selected.ComboItem(combo.m_hWnd, 1, ODS_SELECTED);
    combo.DrawItem(&item);
    // Row 1 has no right part, so x = 230 shows the highlight fill.
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), selected.At(230, 2));
}

TEST_F(ComboBoxesTest, FormatRowsAndHeadings)
{
    CFormatComboBox combo;
    ASSERT_TRUE(combo.SubclassDlgItem(IDC_FORMAT_COMBO, &m_dlg));
    CMediaFormatGroup video;
    CMediaCatalogItem mp4;
    mp4.m_category = MEDIA_CATEGORY_VIDEO;
    CMediaFormatGroup audio;
    CMediaCatalogItem mp3;
    mp3.m_category = MEDIA_CATEGORY_AUDIO;
    // Rows 0 and 2 hold group objects, which the checks below expect to read as headings.
    combo.AddEntry(L"Video", &video);
    combo.AddEntry(L"MP4\tMPEG-4 Video", &mp4);
    combo.AddEntry(L"Audio", &audio);
    combo.AddEntry(L"MP3\tMPEG Audio", &mp3);
    EXPECT_TRUE(combo.IsHeading(0));
    EXPECT_FALSE(combo.IsHeading(1));
    // Headings are skipped forward: from row 0 the first format row is 1, from 2 it is 3, and past
    // the end there is none.
    EXPECT_EQ(1, combo.FormatRowFrom(0));
    EXPECT_EQ(3, combo.FormatRowFrom(2));
    EXPECT_EQ(-1, combo.FormatRowFrom(4));
    EXPECT_EQ(&mp3, combo.GetEntry(3));
    // Category to image: 10 to 12 share image 2, while 3 and -1 have none.
    struct Icon {
        int category;
        int image;
    } icons[] = {{1, 0}, {2, 1}, {10, 2}, {11, 2}, {12, 2}, {3, -1}, {-1, -1}};
    for (const Icon& i : icons)
        EXPECT_EQ(i.image, FormatIconIndex(i.category)) << i.category;

    DibCanvas heading(200, 18);
    DRAWITEMSTRUCT item = heading.ComboItem(combo.m_hWnd, 2, 0);
    combo.DrawItem(&item);
    // Row 2 is the second heading, so its top pixel row carries the separator line.
    EXPECT_EQ(RGB(0xE0, 0xE0, 0xE0), heading.At(100, 0)) << "a heading after the first";
    // Near the right edge the heading's grey fill shows, with no right part drawn over it.
    EXPECT_EQ(RGB(0xF0, 0xF0, 0xF0), heading.At(190, 8));
    DibCanvas first(200, 18);
    item = first.ComboItem(combo.m_hWnd, 0, 0);
    combo.DrawItem(&item);
    EXPECT_EQ(RGB(0xF0, 0xF0, 0xF0), first.At(100, 0)) << "no line over the first heading";
}

TEST_F(ComboBoxesTest, FormatDescriptionsShowWholeAndTheListFitsTheWidestEntry)
{
    CFormatComboBox combo;
    ASSERT_TRUE(combo.SubclassDlgItem(IDC_FORMAT_COMBO, &m_dlg));
    // A column of only 32 pixels, narrower than the description below.
    combo.SetRightColumn(32, RGB(0, 0, 230), FALSE);
    CMediaFormatGroup group;
    CMediaCatalogItem plain, wide;
    combo.AddEntry(L"Video", &group);
    combo.AddEntry(L"MP4\tMP4", &plain);
    // The texts are long enough that the dropped list has to be wider than the box.
    const CString name = L"A format of a rather long name", description = L"A description wider than its column";
    combo.AddEntry(name + L"\t" + description, &wide);

    HDC screen = ::GetDC(combo.m_hWnd);
    // Measured in the combo's font, as OnDropDown measures them.
    const HGDIOBJ old = ::SelectObject(screen, combo.GetFont() ? static_cast<HGDIOBJ>(combo.GetFont()) : ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE nameSize{}, descriptionSize{};
    ::GetTextExtentPoint32W(screen, name, name.GetLength(), &nameSize);
    ::GetTextExtentPoint32W(screen, description, description.GetLength(), &descriptionSize);
    ::SelectObject(screen, old);
    ::ReleaseDC(combo.m_hWnd, screen);

    // Sent to the dialog as a child's notice, which the dialog reflects to the combo's OnDropDown.
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FORMAT_COMBO, CBN_DROPDOWN), reinterpret_cast<LPARAM>(combo.m_hWnd));
    const int dropped = static_cast<int>(combo.SendMessage(CB_GETDROPPEDWIDTH));
    // The name and the description fit side by side, whatever column width was set.
    EXPECT_GE(dropped, nameSize.cx + descriptionSize.cx) << "both columns side by side";
    CRect box;
    combo.GetWindowRect(&box);
    EXPECT_GT(dropped, box.Width()) << "wider than the box";

    // The description is drawn whole at the row's right, however narrow the column was set: its
    // blue spans as far as it does drawn alone.
    const int width = nameSize.cx + descriptionSize.cx + 40;
    // Gives the first x with a bluish pixel and the span to the last one; with none at all it
    // gives (width, -width).
    const auto blueSpan = [width](const DibCanvas& canvas) {
        int first = width, last = -1;
        for (int x = 0; x < width; x++)
            for (int y = 0; y < 18; y++)
                if (Bluish(canvas.At(x, y))) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return std::make_pair(first, last - first + 1);
    };
    // Reference: the description drawn alone, in the same font and blue on white, with no
    // ellipsis.
    DibCanvas alone(width, 18);
    const HGDIOBJ oldFont = ::SelectObject(alone.Dc(), combo.GetFont() ? static_cast<HGDIOBJ>(combo.GetFont()) : ::GetStockObject(DEFAULT_GUI_FONT));
    ::PatBlt(alone.Dc(), 0, 0, width, 18, WHITENESS);
    ::SetTextColor(alone.Dc(), RGB(0, 0, 230));
    ::TextOutW(alone.Dc(), 0, 0, description, description.GetLength());
    ::SelectObject(alone.Dc(), oldFont);
    DibCanvas row(width, 18);
    DRAWITEMSTRUCT item = row.ComboItem(combo.m_hWnd, 2, 0);
    combo.DrawItem(&item);
    const auto drawn = blueSpan(row);
    // RightColumnWidth grows the column to fit the description, so the drawn text spans at least
    // as far as the reference.
    EXPECT_GE(drawn.second, blueSpan(alone).second) << "not cut short with an ellipsis";
    // The description starts to the right of the name, not over it.
    EXPECT_GT(drawn.first, nameSize.cx) << "beside the name";
}

TEST_F(ComboBoxesTest, PathsAreFoundIgnoringCaseAndMovedToTheTop)
{
    CPathComboBoxEx combo;
    combo.SetMode(CPathComboBoxEx::MODE_FOLDERS);
    ASSERT_TRUE(combo.SubclassDlgItem(IDC_PATH_COMBO, &m_dlg));
    // Subclassing turns on auto-completion for the box's edit.
    EXPECT_EQ(1, combo.m_autoComplete) << "auto-completion on its edit";
    combo.InsertPath(0, L"C:\\windows");
    combo.InsertPath(1, L"C:\\no such folder");
    int image = -2;
    combo.GetItemImages(0, &image, nullptr);
    EXPECT_GE(image, 0) << "an existing folder has its icon";
    combo.GetItemImages(1, &image, nullptr);
    EXPECT_EQ(I_IMAGENONE, image) << "no icon (-1 would ask the parent for one)";

    EXPECT_EQ(-1, combo.SelectPath(L"", TRUE));
    // Case and a trailing backslash are ignored when matching, and the found row moves to row 0
    // and is selected.
    EXPECT_EQ(0, combo.SelectPath(L"c:\\NO SUCH FOLDER\\", TRUE));
    EXPECT_EQ(2, combo.GetCount()) << "found, not added again";
    EXPECT_EQ(L"C:\\no such folder", combo.GetItemText(0));
    EXPECT_EQ(0, combo.GetCurSel());

    // With FALSE, a path that is not in the list only goes into the edit field, and the count
    // stays 2.
    EXPECT_EQ(-1, combo.SelectPath(L"C:\\elsewhere", FALSE));
    EXPECT_EQ(2, combo.GetCount());
    EXPECT_EQ(L"C:\\elsewhere", combo.GetEditText());
    // With TRUE the same path is added at the top.
    EXPECT_EQ(0, combo.SelectPath(L"C:\\elsewhere", TRUE));
    EXPECT_EQ(3, combo.GetCount());
    EXPECT_EQ(L"C:\\elsewhere", combo.GetItemText(0));
    // Forward slashes match backslashes; the search starts at the given row and does not wrap, so
    // from row 2 the folder now at row 1 is not found.
    EXPECT_EQ(1, combo.FindStringExact(1, L"C:/NO SUCH FOLDER"));
    EXPECT_EQ(-1, combo.FindStringExact(2, L"C:\\no such folder"));
}

TEST_F(ComboBoxesTest, HistoryRefillsAndItsClearEntryEmptiesIt)
{
    CRecentList history;
    history.m_nMaxCount = 20;
    history.m_items.Add(L"C:\\windows");
    history.m_items.Add(L"C:\\videos");
    // An empty entry: the box is filled only up to it.
    history.m_items.Add(L"");
    history.m_items.Add(L"C:\\after the gap");
    CHistoryComboBoxEx combo;
    combo.SetMode(CPathComboBoxEx::MODE_FOLDERS);
    ASSERT_TRUE(combo.SubclassDlgItem(IDC_PATH_COMBO, &m_dlg));
    combo.SetHistory(&history, L"Clear Recent List");
    ASSERT_EQ(3, combo.GetCount()) << "two entries up to the empty one, then the clear entry";
    EXPECT_EQ(L"C:\\videos", combo.GetItemText(1));
    EXPECT_EQ(L"Clear Recent List", combo.GetItemText(2));
    EXPECT_TRUE(combo.IsClearEntry(2));

    // A newer history entry makes SelectPath refill first, so the box becomes videos (moved to the
    // top), newest, windows and the clear entry.
    history.m_items.InsertAt(0, L"C:\\newest");
    EXPECT_EQ(0, combo.SelectPath(L"c:\\VIDEOS", FALSE)) << "refilled first, then found";
    EXPECT_EQ(4, combo.GetCount());
    EXPECT_EQ(L"C:\\videos", combo.GetItemText(0));
    EXPECT_EQ(L"C:\\newest", combo.GetItemText(1));
    int clearImage = 0;
    combo.GetItemImages(combo.GetCount() - 1, &clearImage, nullptr);
    EXPECT_EQ(I_IMAGENONE, clearImage) << "the clear entry has no icon";

    // Dropped down it is filled in history order, the folder it shows still selected.
    const auto dropDown = [&] {
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PATH_COMBO, CBN_DROPDOWN), reinterpret_cast<LPARAM>(combo.m_hWnd));
    };
    // Dropping down refills in history order (newest, windows, videos, clear), and videos, the
    // folder shown, stays selected at row 2.
    dropDown();
    EXPECT_EQ(L"C:\\newest", combo.GetItemText(0));
    EXPECT_EQ(2, combo.GetCurSel());
    EXPECT_EQ(L"C:\\videos", combo.GetEditText());

    combo.SetEditText(L"C:\\typed");
    dropDown();
    EXPECT_EQ(L"C:\\typed", combo.GetEditText()) << "typed text stays";
    combo.SetCurSel(combo.GetCount() - 1);
    // Choosing the clear entry and confirming the choice empties both the history and the box.
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PATH_COMBO, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo.m_hWnd));
    EXPECT_EQ(0, history.GetCount()) << "the history is emptied";
    EXPECT_EQ(0, combo.GetCount());
    // A predicate that never holds lets pending messages run until the timeout.
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(L"C:\\typed", combo.GetEditText()) << "the text shown when it dropped down stays";
    combo.Refill();
    EXPECT_EQ(0, combo.GetCount()) << "no clear entry without entries";

    CHistoryComboBoxEx without;
    without.Refill();   // no list: nothing to do
}

TEST_F(ComboBoxesTest, FrameSizeFieldsShowAndTakeTheSize)
{
    CSizeComboBox combo;
    ASSERT_TRUE(combo.SubclassDlgItem(IDC_SIZE_COMBO, &m_dlg));
    ASSERT_TRUE(combo.m_widthEdit.IsWindow());
    ASSERT_TRUE(combo.m_heightEdit.IsWindow());
    EXPECT_EQ(static_cast<int>(CSizeComboBox::ID_WIDTH_EDIT), combo.m_widthEdit.GetDlgCtrlID());
    // The width field, the separator and the height field take the place of the combo's own edit.
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(combo.m_hWnd, CSizeComboBox::ID_COMBO_EDIT))) << "the combo's own edit is hidden";
    EXPECT_EQ(L"x", combo.m_separator.GetWindowText());
    CRect w, s, h;
    combo.m_widthEdit.GetWindowRect(&w);
    combo.m_separator.GetWindowRect(&s);
    combo.m_heightEdit.GetWindowRect(&h);
    // The width field, separator and height field touch edge to edge, with the separator 12 pixels
    // wide.
    EXPECT_EQ(w.right, s.left);
    EXPECT_EQ(12, s.Width());
    EXPECT_EQ(s.right, h.left);

    combo.AddString(L"320 x 240");
    combo.AddString(L"0 x 480");
    // A zero dimension shows as Auto in its field.
    combo.SetFrameSize(0, 480);
    EXPECT_EQ(L"Auto", combo.m_widthEdit.GetWindowText());
    EXPECT_EQ(L"480", combo.m_heightEdit.GetWindowText());
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(0, m_dlg.m_editChanges) << "no change notice while it is set";

    combo.m_widthEdit.SetWindowText(L"640");
    // Typing in a field rebuilds the combo's text at once; the change notice to the parent arrives
    // only after messages are pumped.
    EXPECT_EQ(L"640 x 480", combo.GetWindowText());
    EXPECT_TRUE(PumpUntil([&] { return m_dlg.m_editChanges == 1; }, 30000)) << "CBN_EDITCHANGE to the parent";

    combo.SetCurSel(0);
    // A choice from the list fills both fields from its text and puts the focus in the width
    // field.
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SIZE_COMBO, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo.m_hWnd));
    EXPECT_EQ(L"320", combo.m_widthEdit.GetWindowText());
    EXPECT_EQ(L"240", combo.m_heightEdit.GetWindowText());
    EXPECT_EQ(combo.m_widthEdit.m_hWnd, ::GetFocus()) << "the width field takes the focus";

    // Tab and Shift+Tab move between the two fields.
    PressKey(VK_TAB);
    EXPECT_TRUE(PumpUntil([&] { return ::GetFocus() == combo.m_heightEdit.m_hWnd; }, 30000)) << "Tab to the height";
    PressKeyWith(VK_SHIFT, VK_TAB);
    EXPECT_TRUE(PumpUntil([&] { return ::GetFocus() == combo.m_widthEdit.m_hWnd; }, 30000)) << "Shift+Tab back";

    // Disabling the combo disables its fields and the separator, and enabling restores them.
    combo.EnableWindow(FALSE);
    EXPECT_FALSE(combo.m_widthEdit.IsWindowEnabled());
    EXPECT_FALSE(combo.m_separator.IsWindowEnabled());
    combo.EnableWindow(TRUE);
    EXPECT_TRUE(combo.m_heightEdit.IsWindowEnabled());

    CIntPair size{1280, 0};
    CDataExchange load(&m_dlg, FALSE);
    // Loading 1280 by 0 shows Auto for the zero height, while the combo's text keeps the number 0.
    DDX_FrameSize(&load, IDC_SIZE_COMBO, size);
    EXPECT_EQ(L"1280", combo.m_widthEdit.GetWindowText());
    EXPECT_EQ(L"Auto", combo.m_heightEdit.GetWindowText());
    EXPECT_EQ(L"1280 x 0", combo.GetWindowText());
    combo.SetWindowText(L"352 x 288");
    CDataExchange save(&m_dlg, TRUE);
    // Saving parses the combo's own text, here set directly to 352 x 288.
    DDX_FrameSize(&save, IDC_SIZE_COMBO, size);
    EXPECT_EQ(352, size.first);
    EXPECT_EQ(288, size.second);
}

} // namespace
