// How the job list draws its rows: the rounded row box, the state image, the thumbnails, the
// names with their links and information lines, the status with its percentage, and the
// progress line of the row being converted.

#include "JobListCtrl.h"

#include <algorithm>

#include "AppGlobals.h"
#include "AppPaths.h"
#include "ControlDrawing.h"
#include "ConvertListItem.h"
#include "JobListCtrlHelpers.h"
#include "JobStates.h"
#include "OffscreenDC.h"
#include "UiHelpers.h"

namespace {

// Selected rows, and the drag image, take the first fill and border; other rows take the plain
// ones; the same fill backs a row's thumbnails.
constexpr COLORREF kSelectedFill = RGB(192, 240, 255);
constexpr COLORREF kSelectedBorder = RGB(176, 232, 255);
constexpr COLORREF kRowFill = RGB(248, 248, 248);
constexpr COLORREF kRowBorder = RGB(240, 240, 240);
constexpr COLORREF kLinkColour = RGB(0, 0, 255);
// A raw COLORREF is laid out as 0x00BBGGRR; with all three bytes 0x40 the order makes no
// difference and it is a dark grey.
constexpr COLORREF kInfoColour = 0x404040;
constexpr COLORREF kPercentColour = RGB(96, 96, 96);
constexpr COLORREF kThumbnailFrame = RGB(32, 32, 32);
constexpr COLORREF kEmptyThumbnailFrame = RGB(240, 240, 240);
constexpr COLORREF kProgressEndColour = RGB(255, 0, 0);
// One line of text, cut with an ellipsis where it does not fit, with "&" drawn as itself rather
// than as a mnemonic.
constexpr UINT kOneLine = DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
// The focus mark runs inside the row's box, and inside the client of an empty list.
constexpr int kRowFocusInset = 2;
constexpr int kListFocusInset = 2;

} // namespace

// Asks for a notification per row and one after painting; each row is then drawn whole here and
// the list's own drawing is skipped, and the post-paint stage adds the focus mark of an empty
// list.
void CJobListCtrl::OnCustomDraw(NMHDR* header, LRESULT* result)
{
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        *result = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        return;
    case CDDS_POSTPAINT:
        DrawEmptyListFocus(*CDC::FromHandle(draw->nmcd.hdc));
        *result = CDRF_DODEFAULT;
        return;
    case CDDS_ITEMPREPAINT: {
        const int row = static_cast<int>(draw->nmcd.dwItemSpec);
        CRect bounds;
        // A row whose rectangle cannot be had still returns CDRF_SKIPDEFAULT, so nothing is drawn
        // for it.
        if (GetItemRect(row, &bounds, LVIR_BOUNDS)) {
            // The row is drawn into a buffer the size of its bounds, presumably copied back when
            // the buffer goes out of scope at the end of this block.
            COffscreenDC offscreen(CDC::FromHandle(draw->nmcd.hdc), &bounds);
            DrawRow(offscreen, row, bounds, false);
        }
        *result = CDRF_SKIPDEFAULT;
        return;
    }
    case CDDS_ITEMPOSTPAINT:
        *result = CDRF_SKIPDEFAULT;
        return;
    default:
        *result = CDRF_DODEFAULT;
    }
}

// The background is filled before anything else, so the row being dragged shows as an empty gap in
// the list, while its drag image (dragImage true) is drawn highlighted and without the focus mark
// or remove button.
void CJobListCtrl::DrawRow(CDC& dc, int row, const CRect& bounds, bool dragImage)
{
    dc.FillSolidRect(bounds, GetBkColor());
    if (row == m_dragRow && !dragImage)
        return;
    const bool highlighted = dragImage || IsItemSelected(row);
    DrawRowBox(dc, bounds, highlighted);
    dc.SetBkMode(TRANSPARENT);
    const HGDIOBJ oldFont = dc.SelectObject(NormalFont());
    const CConvertListItem* item = GetRowItem(row);
    const std::vector<RowRect> cells = RowCells(bounds);
    // Cells follow the header's order; a column outside the known count or narrower than
    // kNarrowestCell is left out.
    for (int column : ColumnOrder()) {
        if (column < 0 || column >= JOB_COLUMN_COUNT)
            continue;
        const RowRect& cell = cells[static_cast<size_t>(column)];
        if (cell.Width() < kNarrowestCell)
            continue;
        // Saving and restoring around each cell undoes its clip and the font and colour it
        // changed, so every cell starts from the normal font and the list's text colour.
        const int saved = dc.SaveDC();
        dc.IntersectClipRect(ToCRect(cell));
        dc.SelectObject(NormalFont());
        dc.SetTextColor(ListView_GetTextColor(m_hWnd));
        if (column == JOB_COLUMN_STATE)
            DrawStateCell(dc, row, cell);
        else if (column == JOB_COLUMN_STATUS)
            DrawStatusCell(dc, row, cell, RemoveButtonRect(ToRowRect(bounds)), item);
        else
            DrawFileCell(dc, row, column, cell, item, highlighted ? kSelectedFill : kRowFill);
        dc.RestoreDC(saved);
    }
    if (!dragImage && (GetItemState(row, LVIS_FOCUSED) & LVIS_FOCUSED) && ShowsFocusMark())
        DrawFocusMark(dc.m_hDC, ToCRect(RowBox(ToRowRect(bounds))), kRowFocusInset);
    if (!dragImage) {
        const RowRect button = RemoveButtonRect(ToRowRect(bounds));
        m_removeImages.Draw(&dc, 0, CPoint(button.left, button.top), ILD_TRANSPARENT);
    }
    // The progress line is drawn last so it lies over the cells, and only on the current row while
    // busy with a positive range.
    if (IsCurrentRow(row) && m_busy && m_progressRange > 0)
        DrawProgress(dc, bounds);
    dc.SelectObject(oldFont);
}

bool CJobListCtrl::ShowsFocusMark() const { return ::GetFocus() == m_hWnd && ShowsFocusMarks(m_hWnd); }

void CJobListCtrl::DrawEmptyListFocus(CDC& dc)
{
    // The mark is drawn only while there are no rows; with rows, each focused row draws its own.
    if (GetItemCount() > 0 || !ShowsFocusMark())
        return;
    CRect client;
    GetClientRect(&client);
    CRect header;
    if (m_header.m_hWnd && m_header.IsWindowVisible()) {
        m_header.GetWindowRect(&header);
        // The header covers the top of the client area; with a 300-pixel client and a 24-pixel
        // header the mark runs from 24 down.
        client.top += header.Height();
    }
    DrawFocusMark(dc.m_hDC, client, kListFocusInset);
}

void CJobListCtrl::DrawRowBox(CDC& dc, const CRect& bounds, bool highlighted)
{
    const RowRect box = RowBox(ToRowRect(bounds));
    // Each edge leaves out one pixel at both ends, so the box needs at least 3 pixels each way; a
    // box from left 10 to right 20 gets a top edge on pixels 11 to 18 and corner dots at 11 and
    // 18.
    if (box.Width() < 3 || box.Height() < 3)
        return;
    const COLORREF border = highlighted ? kSelectedBorder : kRowBorder;
    dc.FillSolidRect(ToCRect(RowBoxFill(ToRowRect(bounds))), highlighted ? kSelectedFill : kRowFill);
    // Four edges without their corner pixels, and a dot inside each corner: a box with cut corners.
    dc.FillSolidRect(box.left + 1, box.top, box.Width() - 2, 1, border);
    dc.FillSolidRect(box.left + 1, box.bottom - 1, box.Width() - 2, 1, border);
    dc.FillSolidRect(box.left, box.top + 1, 1, box.Height() - 2, border);
    dc.FillSolidRect(box.right - 1, box.top + 1, 1, box.Height() - 2, border);
    dc.SetPixel(box.left + 1, box.top + 1, border);
    dc.SetPixel(box.right - 2, box.top + 1, border);
    dc.SetPixel(box.left + 1, box.bottom - 2, border);
    dc.SetPixel(box.right - 2, box.bottom - 2, border);
}

void CJobListCtrl::DrawStateCell(CDC& dc, int row, const RowRect& cell)
{
    const HIMAGELIST states = GetImageList(LVSIL_STATE);
    // The state image index sits in bits 12 and up of the item state; an index the list does not
    // have, or no state list at all, draws nothing.
    const int image = static_cast<int>((GetItemState(row, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12);
    if (!states || image >= ImageList_GetImageCount(states))
        return;
    const RowRect place = StateImageRect(cell);
    ImageList_Draw(states, image, dc.m_hDC, place.left, place.top, ILD_TRANSPARENT);
}

void CJobListCtrl::DrawFileCell(CDC& dc, int row, int column, const RowRect& cell, const CConvertListItem* item,
                                COLORREF fill)
{
    const RowMetrics metrics = GetMetrics();
    const bool output = column == JOB_COLUMN_OUTPUT;
    DrawThumbnail(dc, ThumbnailRect(cell, metrics), row, item, output, fill);
    const RowRect area = FileTextArea(cell, metrics);
    if (area.IsEmpty())
        return;
    const CString name = GetItemText(row, column);
    dc.SelectObject(BoldFont());
    CRect nameRect = ToCRect(area);
    dc.DrawText(name, &nameRect, DT_TOP | kOneLine);
    dc.SelectObject(NormalFont());
    // Input names always get their links; output names get them only once the row is completed,
    // matching where LinkAt finds links.
    if (!name.IsEmpty() && (!output || IsCompleted(row))) {
        dc.SetTextColor(kLinkColour);
        CRect play = ToCRect(PlayLinkRect(area, metrics));
        dc.DrawText(kPlayText, -1, &play, DT_BOTTOM | kOneLine);
        CRect openFolder = ToCRect(OpenFolderLinkRect(area, metrics));
        dc.DrawText(kOpenFolderText, -1, &openFolder, DT_BOTTOM | kOneLine);
    }
    if (item)
        DrawInfoLine(dc, area, *item, output);
}

void CJobListCtrl::DrawThumbnail(CDC& dc, const RowRect& box, int row, const CConvertListItem* item, bool output,
                                 COLORREF fill)
{
    if (item) {
        // The lock is held while the thumbnail is read and drawn.
        auto lock = item->LockDisplay();
        const CrImage& picture = output ? item->m_outputThumbnail : item->m_sourceThumbnail;
        if (picture.IsValid()) {
            dc.FillSolidRect(ToCRect(box), fill);
            // The drawn area is the smaller of picture and box in each direction, centred: a
            // 160x90 picture in a 120x90 box is drawn 120x90 at box.left, box.top.
            const int width = std::min<int>(picture.GetWidth(), box.Width());
            const int height = std::min<int>(picture.GetHeight(), box.Height());
            const int x = box.left + (box.Width() - width) / 2;
            const int y = box.top + (box.Height() - height) / 2;
            picture.Draw(dc.m_hDC, x, y, width, height);
            // The frame sits one pixel outside the picture but is clipped to the box, so a picture
            // that fills the box gets its frame on the box edge.
            CRect frame(x - 1, y - 1, x + width + 1, y + height + 1);
            frame.IntersectRect(frame, ToCRect(box));
            CBrush brush(kThumbnailFrame);
            dc.FrameRect(frame, &brush);
            return;
        }
    }
    // Without a valid thumbnail the box is white, with a video icon (image 0) or, failing that, an
    // audio icon (image 1) centred in it, and a pale frame.
    dc.FillSolidRect(ToCRect(box), RGB(255, 255, 255));
    // The media information of the row being converted is being rewritten by the run.
    if (item && g_pAppPaths && !IsCurrentRow(row)) {
        const CMediaInfo& info = output ? item->m_outputInfo : item->m_inputInfo;
        const int icon = info.GetFirstVideoStream() ? 0 : (info.GetFirstAudioStream() ? 1 : -1);
        if (icon >= 0) {
            const CSize side = g_pAppPaths->m_images32.GetImageSize();
            g_pAppPaths->m_images32.Draw(&dc, icon,
                                         CPoint(box.left + (box.Width() - side.cx) / 2, box.top + (box.Height() - side.cy) / 2),
                                         ILD_TRANSPARENT);
        }
    }
    CBrush brush(kEmptyThumbnailFrame);
    dc.FrameRect(ToCRect(box), &brush);
}

void CJobListCtrl::DrawInfoLine(CDC& dc, const RowRect& area, const CConvertListItem& item, bool output)
{
    using Text = CConvertListItem::Text;
    // Both sides show size and resolution; the middle piece is the frame count for the source and
    // the duration for the output.
    const Text kinds[] = {CConvertListItem::TEXT_SIZE, output ? CConvertListItem::TEXT_DURATION : CConvertListItem::TEXT_FRAMES,
                          CConvertListItem::TEXT_RESOLUTION};
    std::vector<CString> texts;
    std::vector<int> widths;
    std::vector<bool> present;
    for (Text kind : kinds) {
        texts.push_back(output ? item.GetOutputText(kind) : item.GetSourceText(kind));
        // An empty text is given width 0 and marked absent so LayoutInfoLine can leave it and its
        // icon out; each placed piece names its text by index.
        widths.push_back(texts.back().IsEmpty() ? 0 : dc.GetTextExtent(texts.back()).cx);
        present.push_back(!texts.back().IsEmpty());
    }
    dc.SetTextColor(kInfoColour);
    for (const InfoPiece& piece : LayoutInfoLine(area, widths, present)) {
        m_infoImages.Draw(&dc, 0, CPoint(piece.icon.left, piece.icon.top), ILD_TRANSPARENT);
        CRect label = ToCRect(piece.label);
        dc.DrawText(texts[static_cast<size_t>(piece.text)], &label, DT_VCENTER | kOneLine);
    }
}

void CJobListCtrl::DrawStatusCell(CDC& dc, int row, const RowRect& cell, const RowRect& removeButton,
                                  const CConvertListItem* item)
{
    // Reasons are long and the column narrow: the text goes over the row's lines, whole.
    const CString status = GetItemText(row, JOB_COLUMN_STATUS);
    const auto measure = [&dc](const std::wstring& text) {
        SIZE extent{};
        ::GetTextExtentPoint32W(dc.m_hDC, text.c_str(), static_cast<int>(text.size()), &extent);
        return static_cast<int>(extent.cx);
    };
    // Unclipped: a glyph may be drawn a pixel past its advance (the cell still clips).
    for (const TextLine& line : LayoutStatusText(status.GetString(), cell, removeButton, GetMetrics(), measure)) {
        CRect place = ToCRect(line.rect);
        dc.DrawText(line.text.c_str(), static_cast<int>(line.text.size()), &place,
                    DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    }
    // The big percentage shows only on the current row while it is converting with a known,
    // positive range; with an indeterminate run only the progress line moves.
    if (!IsCurrentRow(row) || !m_busy || m_indeterminate || m_progressRange <= 0 || !item || item->m_state != JOB_CONVERTING)
        return;
    CString percent;
    percent.Format(L"%d%%", ProgressPercent(m_progressValue, m_progressRange));
    dc.SelectObject(HugeFont());
    dc.SetTextColor(kPercentColour);
    CRect whole = ToCRect(cell);
    dc.DrawText(percent, &whole, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CJobListCtrl::DrawProgress(CDC& dc, const CRect& bounds)
{
    const RowRect line = ProgressLineRect(ToRowRect(bounds));
    const COLORREF start = m_currentRowColour;
    // Each piece is split into a solid part in the row's colour and a part that fades from that
    // colour to red; an empty part is not drawn.
    for (const ProgressPiece& piece : ProgressPieces(line, m_progressValue, m_progressRange, m_indeterminate != 0)) {
        ProgressPiece solid{}, gradient{};
        SplitProgressPiece(piece, solid, gradient);
        if (solid.right > solid.left)
            dc.FillSolidRect(CRect(solid.left, line.top, solid.right, line.bottom), start);
        if (gradient.right > gradient.left) {
            const CRect part(gradient.left, line.top, gradient.right, line.bottom);
            PaintGradient(dc.m_hDC, part, start, kProgressEndColour, GRADIENT_HORIZONTAL, 1, 1, 1);
        }
    }
}
