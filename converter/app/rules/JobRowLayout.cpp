/*
 * Computes every rectangle of a job-list row from its bounds and a RowMetrics, so painting and hit
 * testing use the same functions. The file-cell pieces build on each other: ThumbnailRect sits at
 * the cell's left, FileTextArea takes the centred band to its right, and NameRect, the two link
 * rectangles and the info line are cut from that area. LinkAt rebuilds the same chain for a point.
 * Text wrapping takes an injected measure, so it needs no font. The rest covers column widths,
 * progress pieces, drop positions, row moves and the redraw delay during a run.
 */
#include "JobRowLayout.h"

#include <algorithm>

namespace {

constexpr int kThumbnailInset = 1;
constexpr int kTextInsetLeft = 8;
constexpr int kTextInsetRight = 6;
constexpr int kStatusInset = 6;
constexpr int kInfoTextOffset = 15;
constexpr int kInfoGap = 10;
// The indeterminate progress shows three segments, each 16 wide, with right edges 24 apart, so an
// 8-pixel gap separates each segment from the next.
constexpr int kSegmentWidth = 16;
constexpr int kSegmentStep = 24;
constexpr int kSegmentCount = 3;

// A band of the given height centred vertically in the cell.
RowRect CentredBand(const RowRect& cell, int left, int right, int height)
{
    // Integer halving puts an odd leftover pixel below the band: a 30-high cell with a 13-high
    // band gives a top offset of 8. A right edge left of `left` collapses to an empty band rather
    // than a negative width.
    const int top = cell.top + (cell.Height() - height) / 2;
    return {left, top, std::max(left, right), top + height};
}

RowRect ClippedRight(RowRect r, int right)
{
    r.right = std::min(r.right, right);
    // A rectangle cut to zero width keeps its left edge, so it stays empty rather than inverted.
    if (r.right < r.left)
        r.right = r.left;
    return r;
}

} // namespace

RowRect RowBox(const RowRect& bounds)
{
    return {bounds.left + 2, bounds.top + 2, bounds.right, bounds.bottom - 2};
}

RowRect RowBoxFill(const RowRect& bounds)
{
    const RowRect box = RowBox(bounds);
    return {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
}

std::vector<RowRect> CellRects(const RowRect& bounds, const std::vector<int>& widths)
{
    std::vector<RowRect> cells;
    int left = bounds.left;
    for (int width : widths) {
        // Each cell starts where the previous one ended and spans the full height of the bounds.
        cells.push_back({left, bounds.top, left + width, bounds.bottom});
        left += width;
    }
    return cells;
}

RowRect StateImageRect(const RowRect& cell)
{
    // The image is centred in the cell width less 2, then moved 2 to the right: a 36-wide cell
    // gives a left offset of (36-24-2)/2+2 = 7.
    const int left = cell.left + (cell.Width() - kStateImageSide - 2) / 2 + 2;
    const int top = cell.top + (cell.Height() - kStateImageSide) / 2;
    return {left, top, left + kStateImageSide, top + kStateImageSide};
}

RowRect ThumbnailRect(const RowRect& cell, const RowMetrics& metrics)
{
    const int left = cell.left + kThumbnailInset;
    return CentredBand(cell, left, left + metrics.thumbnailWidth, metrics.thumbnailHeight);
}

RowRect FileTextArea(const RowRect& cell, const RowMetrics& metrics)
{
    const RowRect thumbnail = ThumbnailRect(cell, metrics);
    // The text band starts 1 pixel plus the 8-pixel inset past the thumbnail and is as tall as the
    // thumbnail, so the name lines up with its top and the links with its bottom.
    return CentredBand(cell, thumbnail.right + 1 + kTextInsetLeft, cell.right - kTextInsetRight, metrics.thumbnailHeight);
}

RowRect NameRect(const RowRect& textArea, const RowMetrics& metrics)
{
    // The name takes the top line and is cut to the area when a line is taller than the area.
    return {textArea.left, textArea.top, textArea.right, std::min(textArea.bottom, textArea.top + metrics.lineHeight)};
}

RowRect PlayLinkRect(const RowRect& textArea, const RowMetrics& metrics)
{
    const RowRect line{textArea.left, textArea.bottom - metrics.lineHeight, textArea.left + metrics.playWidth,
                       textArea.bottom};
    return ClippedRight(line, textArea.right);
}

RowRect OpenFolderLinkRect(const RowRect& textArea, const RowMetrics& metrics)
{
    // The second link follows Play after the link gap, but its left edge never passes the area's
    // right edge. ClippedRight can then shrink it to empty rather than leave a rectangle starting
    // outside the area.
    const int left = std::min(textArea.left + metrics.playWidth + kLinkGap, std::max(textArea.left, textArea.right));
    const RowRect line{left, textArea.bottom - metrics.lineHeight, left + metrics.openFolderWidth, textArea.bottom};
    return ClippedRight(line, textArea.right);
}

RowRect RenameEditRect(const RowRect& cell, const RowMetrics& metrics)
{
    const RowRect thumbnail = ThumbnailRect(cell, metrics);
    // Compared with FileTextArea, this starts one pixel further right and is 2 pixels taller,
    // still centred on the cell.
    return CentredBand(cell, thumbnail.right + 2 + kTextInsetLeft, cell.right - kTextInsetRight,
                       metrics.thumbnailHeight + 2);
}

RowRect StatusTextRect(const RowRect& cell, const RowMetrics& metrics)
{
    return CentredBand(cell, cell.left + kStatusInset, cell.right - kStatusInset, metrics.thumbnailHeight);
}

std::vector<std::wstring> WrapText(const std::wstring& text, int width, int maxLines, const TextMeasure& measure)
{
    std::vector<std::wstring> lines;
    std::wstring line;
    auto fits = [&](const std::wstring& candidate) { return measure(candidate) <= width; };
    // addWord appends the word to the current line while the joined text still fits; otherwise it
    // flushes the line and starts a new one.
    auto addWord = [&](std::wstring word) {
        const std::wstring joined = line.empty() ? word : line + L" " + word;
        if (fits(joined)) {
            line = joined;
            return;
        }
        if (!line.empty())
            lines.push_back(line);
        // A word wider than a line goes over several, cut where a line is full.
        while (!word.empty() && !fits(word)) {
            // `take` grows while the longer prefix still fits and never drops below 1, so a single
            // character wider than the line still makes progress.
            size_t take = 1;
            while (take < word.size() && fits(word.substr(0, take + 1)))
                ++take;
            lines.push_back(word.substr(0, take));
            word.erase(0, take);
        }
        // The leftover piece, which fits, opens the next line.
        line = word;
    };
    size_t start = 0;
    // Using <= lets a text ending in a separator take one last pass with an empty word.
    while (start <= text.size()) {
        // Only spaces and newlines split words. Repeated separators give empty words, which are
        // skipped. A newline flushes the current line, but blank lines collapse because an empty
        // line is never pushed.
        const size_t end = text.find_first_of(L" \n", start);
        const std::wstring word = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (!word.empty())
            addWord(word);
        if (end == std::wstring::npos)
            break;
        if (text[end] == L'\n' && !line.empty()) {
            lines.push_back(line);
            line.clear();
        }
        start = end + 1;
    }
    if (!line.empty())
        lines.push_back(line);
    // Truncation keeps at least one line.
    if (maxLines < 1)
        maxLines = 1;
    if (static_cast<int>(lines.size()) > maxLines) {
        lines.resize(static_cast<size_t>(maxLines));
        std::wstring& last = lines.back();
        // Characters are dropped from the end until the line plus the ellipsis fits; if nothing
        // fits, the line becomes the ellipsis alone.
        while (!last.empty() && !fits(last + L"\u2026"))
            last.pop_back();
        last += L"\u2026";
    }
    return lines;
}

std::vector<TextLine> LayoutStatusText(const std::wstring& text, const RowRect& cell, const RowRect& removeButton,
                                       const RowMetrics& metrics, const TextMeasure& measure)
{
    const RowRect band = StatusTextRect(cell, metrics);
    const int lineHeight = std::max(1, metrics.lineHeight);
    // Example: a 100-high band with 13-high lines holds 7 lines; the max calls keep at least one
    // line and avoid dividing by zero when lineHeight is 0.
    const int maxLines = std::max(1, band.Height() / lineHeight);
    auto place = [&](int right) {
        std::vector<TextLine> placed;
        const std::vector<std::wstring> lines = WrapText(text, right - band.left, maxLines, measure);
        // The block is centred: fewer lines move the top down by half of the unused height.
        int top = band.top + (band.Height() - static_cast<int>(lines.size()) * lineHeight) / 2;
        for (const std::wstring& line : lines) {
            placed.push_back({line, {band.left, top, right, top + lineHeight}});
            top += lineHeight;
        }
        return placed;
    };
    std::vector<TextLine> lines = place(band.right);
    // The text is first laid out at full width. It is redone to end left of the remove button only
    // when the button overlaps the band horizontally, the first line starts above the button's
    // bottom, and more than the inset of room remains left of the button.
    const bool underButton = !lines.empty() && removeButton.left < band.right && removeButton.right > band.left &&
                             lines.front().rect.top < removeButton.bottom && removeButton.left - kStatusInset > band.left;
    return underButton ? place(removeButton.left - kStatusInset) : lines;
}

std::vector<int> JobColumnWidths(int rowWidth)
{
    int input = kFileColumnWidth, output = kFileColumnWidth, status = kStatusColumnLeast;
    // `spare` is what the row has beyond the opening widths, 36+354+354+100 = 844.
    const int spare = rowWidth - kStateColumnWidth - input - output - status;
    if (spare >= 0) {
        // Enough for a reason of a few words on a line or two, before the names get any more.
        constexpr int kStatusFirst = 180;
        const int first = std::min(spare, kStatusFirst);
        // Example: a 1200-wide row leaves 356 spare. The status column first takes 180, the
        // remaining 176 gives each file column 58, and the status column gets 356-116 = 240 more,
        // so the widths add up to exactly 1200.
        const int share = (spare - first) / 3;
        input += share;
        output += share;
        status += spare - 2 * share;
    } else {
        // A narrow row shrinks the two file columns by at most 2×(354−230) = 248 together, with
        // the odd pixel taken from the output column. Below that, the returned widths add up to
        // more than rowWidth.
        const int cut = std::min(-spare, 2 * (kFileColumnWidth - kFileColumnLeast));
        input -= cut / 2;
        output -= cut - cut / 2;
    }
    return {kStateColumnWidth, input, output, status};
}

RowRect RemoveButtonRect(const RowRect& bounds)
{
    const int top = RowBox(bounds).top;
    // The button is a square against the row's right edge, its top level with the box's top, 2
    // below the bounds.
    return {bounds.right - kRemoveButtonSide, top, bounds.right, top + kRemoveButtonSide};
}

std::vector<InfoPiece> LayoutInfoLine(const RowRect& textArea, const std::vector<int>& textWidths,
                                      const std::vector<bool>& present)
{
    std::vector<InfoPiece> pieces;
    if (textArea.IsEmpty())
        return pieces;
    // The icons are centred vertically in the area; each text starts 15 past its icon, and the
    // next piece starts 10 after that text.
    const int top = textArea.top + (textArea.Height() - kInfoIconSide) / 2;
    int x = textArea.left;
    // Pieces stop once x reaches the area's right edge. A missing text takes no space but keeps
    // its own index in piece.text. Entries beyond the end of `present` count as present.
    for (size_t i = 0; i < textWidths.size() && x < textArea.right; ++i) {
        if (i < present.size() && !present[i])
            continue;
        InfoPiece piece;
        piece.text = static_cast<int>(i);
        // The icon sits one pixel lower than its label's band.
        piece.icon = ClippedRight({x, top + 1, x + kInfoIconSide, top + 1 + kInfoIconSide}, textArea.right);
        const int textLeft = std::min(x + kInfoTextOffset, textArea.right);
        piece.label = ClippedRight({textLeft, top, textLeft + textWidths[i], top + kInfoIconSide}, textArea.right);
        pieces.push_back(piece);
        x += kInfoTextOffset + textWidths[i] + kInfoGap;
    }
    return pieces;
}

int LinkAt(int column, const RowRect& cell, const RowRect& bounds, const RowMetrics& metrics, bool completed,
           int x, int y)
{
    // The button is hit where it is drawn.
    if (column == JOB_COLUMN_STATUS)
        return RemoveButtonRect(bounds).Contains(x, y) ? JOB_LINK_REMOVE : JOB_LINK_NONE;
    // Input links are always live and output links only once the row is completed; the state
    // column has none.
    if (column != JOB_COLUMN_INPUT && !(column == JOB_COLUMN_OUTPUT && completed))
        return JOB_LINK_NONE;
    // The reported cell is shrunk by 4 at top and bottom before the text area is derived from it.
    const RowRect shrunk{cell.left, cell.top + 4, cell.right, cell.bottom - 4};
    const RowRect area = FileTextArea(shrunk, metrics);
    if (area.IsEmpty())
        return JOB_LINK_NONE;
    const bool input = column == JOB_COLUMN_INPUT;
    if (PlayLinkRect(area, metrics).Contains(x, y))
        return input ? JOB_LINK_PLAY_INPUT : JOB_LINK_PLAY_OUTPUT;
    if (OpenFolderLinkRect(area, metrics).Contains(x, y))
        return input ? JOB_LINK_OPEN_INPUT_FOLDER : JOB_LINK_OPEN_OUTPUT_FOLDER;
    return JOB_LINK_NONE;
}

RowRect ProgressLineRect(const RowRect& bounds)
{
    const RowRect box = RowBox(bounds);
    return {box.left, box.bottom - 1, box.right, box.bottom};
}

std::vector<ProgressPiece> ProgressPieces(const RowRect& line, int64_t value, int64_t range, bool indeterminate)
{
    std::vector<ProgressPiece> pieces;
    const int64_t width = line.Width();
    // A non-positive range, an empty line or a negative value yields no pieces.
    if (range <= 0 || width <= 0 || value < 0)
        return pieces;
    if (!indeterminate) {
        // Example: a 300-wide line at value 1 of range 3 fills 100; the min caps values beyond the
        // range at the full width.
        const int64_t filled = std::min(width, width * value / range);
        if (filled >= 1)
            pieces.push_back({line.left, line.left + static_cast<int>(filled)});
        return pieces;
    }
    const int64_t extended = width + kGradientWidth;
    // The head travels width + 64, so at value == range every segment lies at or past the line's
    // right edge. Each segment is clipped to the line and dropped when nothing of it remains.
    const int head = line.left + static_cast<int>(std::min(extended, extended * value / range));
    for (int i = 0; i < kSegmentCount; ++i) {
        const int right = std::min(head - kSegmentStep * i, line.right);
        const int left = std::max(head - kSegmentStep * i - kSegmentWidth, line.left);
        if (right > left)
            pieces.push_back({left, right});
    }
    return pieces;
}

void SplitProgressPiece(const ProgressPiece& piece, ProgressPiece& solid, ProgressPiece& gradient)
{
    // A piece no longer than 64 is all gradient; a longer one is solid up to 64 pixels from its
    // right end.
    const int split = piece.right - piece.left <= kGradientWidth ? piece.left : piece.right - kGradientWidth;
    solid = {piece.left, split};
    gradient = {split, piece.right};
}

int ProgressPercent(int64_t value, int64_t range)
{
    if (range <= 0)
        return 0;
    // The integer division rounds down, so 2 of 3 shows 66; the clamp keeps overruns and negative
    // values within 0..100.
    return static_cast<int>(std::clamp<int64_t>(value * 100 / range, 0, 100));
}

DropPosition DropPositionAt(int y, bool insideClient, const RowStack& rows, int draggedRow)
{
    DropPosition none;
    const int height = rows.first.Height();
    if (!insideClient || rows.count <= 0 || height <= 0)
        return none;
    // Above the first row counts as its upper half, below the last as its lower half.
    const int row = y < rows.first.top ? 0 : std::min((y - rows.first.top) / height, rows.count - 1);
    const RowRect bounds = rows.Row(row);
    // Example: with 20-high rows starting at y 0, y=12 lies in the lower half of row 0, which
    // gives after=1 and insert index 1.
    const DropPosition found{row, y < bounds.top + height / 2 ? 0 : 1};
    const int index = found.InsertIndex();
    // Dropping at the dragged row's own index or just after it would leave the row in place, so
    // both give no position.
    return index == draggedRow || index == draggedRow + 1 ? none : found;
}

RowRect DropMarkerRect(const DropPosition& position, const RowStack& rows)
{
    if (position.IsNone() || position.row >= rows.count)
        return {};
    const RowRect row = rows.Row(position.row);
    if (!position.after)
        return {row.left, position.row == 0 ? row.top : row.top - 1, row.right, row.top + 1};
    const bool lastRow = position.row == rows.count - 1;
    return {row.left, row.bottom - 1, row.right, lastRow ? row.bottom : row.bottom + 1};
}

RowMove PlanRowMove(int from, int to, int rowCount, int convertingRow)
{
    RowMove move;
    // `to` may equal rowCount, which means after the last row; the row being converted never
    // moves.
    if (from < 0 || from >= rowCount || to < 0 || to > rowCount || to == from || to == from + 1 || from == convertingRow)
        return move;
    move.moves = true;
    move.insertAt = to;
    move.oldRowAfterInsert = to < from ? from + 1 : from;
    // Example: moving row 4 to index 1 inserts at 1, the old row shifts to 5 and the moved row
    // ends at 1. Moving row 1 to index 4 inserts at 4, the old row stays at 1, and once it is
    // removed the moved row ends at 3.
    move.finalRow = to < from ? to : to - 1;
    return move;
}

uint32_t HeldDrawingDelay(uint32_t elapsed, uint32_t period)
{
    constexpr uint32_t kShortestTimer = 10;
    if (elapsed >= period)
        return 0;
    // Example: with a period of 100, an elapsed 95 waits 10 rather than 5, and an elapsed 40 waits
    // 60.
    return period - elapsed > kShortestTimer ? period - elapsed : kShortestTimer;
}
