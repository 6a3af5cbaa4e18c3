// The job list's row geometry: boxes and cells, the file cells' thumbnail, texts, links and info
// line, the remove button, the progress line in both modes, hit testing of the links, drop
// positions with their markers, and row moves.
#include <gtest/gtest.h>

#include <ostream>

#include "JobRowLayout.h"

// These stream operators let gtest print rects and pieces in failure messages; they sit outside
// the anonymous namespace, beside the types, so argument-dependent lookup finds them.
std::ostream& operator<<(std::ostream& out, const RowRect& r)
{
    return out << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

std::ostream& operator<<(std::ostream& out, const ProgressPiece& p)
{
    // Printed half-open: right is one past the piece's last pixel.
    return out << "[" << p.left << "," << p.right << ")";
}

namespace {

// A row as the dialog makes it: 100 x 100 thumbnails, so 115 pixels high.
const RowRect kBounds{0, 0, 800, 115};
// The input column as CellRects places it after the 36-pixel state column: 36 + 354 = 390.
const RowRect kInputCell{36, 0, 390, 115};

RowMetrics Metrics()
{
    // Only these three metrics are set; the rest keep RowMetrics' defaults, and the expected rects
    // below rely on a 100 x 100 thumbnail among them.
    RowMetrics metrics;
    metrics.lineHeight = 13;
    metrics.playWidth = 22;
    metrics.openFolderWidth = 60;
    return metrics;
}

TEST(JobRowLayout, BoxAndCells)
{
    // The box leaves 2 pixels at the left, top and bottom but none at the right; its fill lies 1
    // pixel further inside on every side.
    EXPECT_EQ((RowRect{2, 2, 800, 113}), RowBox(kBounds));
    EXPECT_EQ((RowRect{3, 3, 799, 112}), RowBoxFill(kBounds));

    // A list scrolled to the right starts its cells left of the client area.
    const std::vector<RowRect> cells = CellRects({-10, 24, 944, 139}, {36, 354, 354, 200});
    // The widths 36, 354, 354 and 200 are laid out from the bounds' left, each over the full
    // height. The last cell ends at 934, short of 944, so the cells follow the widths, not the
    // bounds' right.
    ASSERT_EQ(4u, cells.size());
    EXPECT_EQ((RowRect{-10, 24, 26, 139}), cells[0]);
    EXPECT_EQ((RowRect{26, 24, 380, 139}), cells[1]);
    EXPECT_EQ((RowRect{380, 24, 734, 139}), cells[2]);
    EXPECT_EQ((RowRect{734, 24, 934, 139}), cells[3]);
}

TEST(JobRowLayout, CellParts)
{
    struct Case {
        const char* what;
        RowRect actual;
        RowRect expected;
    };
    // Worked from the defaults, the thumbnail sits 1 pixel in from the cell's left and is centred
    // vertically: (115 - 100) / 2 = 7. The text area starts 9 past the thumbnail (137 + 9 = 146)
    // and ends 6 inside the cell (390 - 6 = 384). Play is 22 wide on the area's last 13-pixel
    // line, and Open Folder starts 10 after it (168 + 10 = 178), clipped to the area's right.
    const RowMetrics m = Metrics();
    const RowRect area = FileTextArea(kInputCell, m);
    const RowRect narrowArea{146, 7, 170, 107};
    RowMetrics small = m;
    small.thumbnailWidth = 48;
    small.thumbnailHeight = 30;
    const RowRect smallCell{36, 0, 390, 45};
    const Case cases[] = {
        {"state image centred in 36 x 115", StateImageRect({0, 0, 36, 115}), {7, 45, 31, 69}},
        {"thumbnail 1 from the left, centred", ThumbnailRect(kInputCell, m), {37, 7, 137, 107}},
        {"text area beside it", area, {146, 7, 384, 107}},
        {"name on the top line", NameRect(area, m), {146, 7, 384, 20}},
        {"Play on the bottom line", PlayLinkRect(area, m), {146, 94, 168, 107}},
        {"Open Folder 10 after Play", OpenFolderLinkRect(area, m), {178, 94, 238, 107}},
        {"Open Folder cut off in a narrow area", OpenFolderLinkRect(narrowArea, m), {170, 94, 170, 107}},
        {"rename edit over the text", RenameEditRect(kInputCell, m), {147, 6, 384, 108}},
        {"status text 6 inside, centred", StatusTextRect({734, 0, 934, 115}, m), {740, 7, 928, 107}},
        {"remove button at the top-right", RemoveButtonRect(kBounds), {780, 2, 800, 22}},
        {"small thumbnails", ThumbnailRect(smallCell, small), {37, 7, 85, 37}},
        {"text area of small thumbnails", FileTextArea(smallCell, small), {94, 7, 384, 37}},
        {"thumbnail of a narrow column still whole", ThumbnailRect({36, 0, 100, 115}, m), {37, 7, 137, 107}},
        {"and no room for text", FileTextArea({36, 0, 100, 115}, m), {146, 7, 146, 107}},
        {"progress line on the box's bottom", ProgressLineRect(kBounds), {2, 112, 800, 113}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.actual) << c.what;
    // IsEmpty is true for the zero-width area a narrow column leaves.
    EXPECT_TRUE(FileTextArea({36, 0, 100, 115}, m).IsEmpty());
}

// Six pixels a letter, blanks too.
int SixEach(const std::wstring& text) { return static_cast<int>(text.size()) * 6; }

TEST(JobRowLayout, WrapText)
{
    // Words wrap at blanks and newlines, runs of blanks collapse, and a word wider than the width
    // breaks by letters. When text remains, the last allowed line ends with an ellipsis that
    // counts toward the width, so at 36 pixels "bbbbbb" (36) becomes "bbbbb…" (36). At width 0
    // each line still takes one letter, and the last holds only the ellipsis.
    struct Case {
        const wchar_t* text;
        int width;
        int maxLines;
        std::vector<std::wstring> lines;
    } const cases[] = {
        {L"Failed: source file not exists.", 60, 7, {L"Failed:", L"source", L"file not", L"exists."}},
        {L"Failed: source file not exists.", 600, 7, {L"Failed: source file not exists."}},
        {L"Failed: source file not exists.", 60, 2, {L"Failed:", L"source\u2026"}},
        {L"aaaa bbbbbb cc", 36, 2, {L"aaaa", L"bbbbb\u2026"}},
        {L"abcdefghijklmnop", 30, 7, {L"abcde", L"fghij", L"klmno", L"p"}},
        {L"two\nlines", 600, 7, {L"two", L"lines"}},
        {L"  spaced   out  ", 600, 7, {L"spaced out"}},
        {L"", 60, 7, {}},
        {L"nothing fits", 0, 3, {L"n", L"o", L"\u2026"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.maxLines);
        EXPECT_EQ(c.lines, WrapText(c.text, c.width, c.maxLines, SixEach));
    }
}

TEST(JobRowLayout, StatusTextKeepsClearOfTheRemoveButton)
{
    // A 100-wide status cell at the row's right end, so the remove button of these bounds lies
    // over its top.
    const RowRect bounds{0, 0, 934, 115};
    const RowRect cell{834, 0, 934, 115};
    const RowRect button = RemoveButtonRect(bounds);
    const RowMetrics m = Metrics();
    // One line in the middle of the band, as wide as the cell less its insets.
    std::vector<TextLine> lines = LayoutStatusText(L"Completed.", cell, button, m, SixEach);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(L"Completed.", lines[0].text);
    // Inset 6 on both sides (834 + 6, 934 - 6) and centred in the band 7..107: 7 + (100 - 13) / 2
    // = 50.
    EXPECT_EQ((RowRect{840, 50, 928, 63}), lines[0].rect);
    // A reason long enough to reach the button's height is laid out left of it.
    const std::wstring longer = L"Failed: the output folder cannot be written to, so nothing was kept.";
    lines = LayoutStatusText(longer, cell, button, m, SixEach);
    ASSERT_EQ(7u, lines.size());
    EXPECT_LT(lines.front().rect.top, button.bottom);
    std::wstring whole;
    for (const TextLine& line : lines) {
        // Every line, not only those beside the button, ends 6 pixels left of it: 914 - 6 = 908.
        EXPECT_EQ(button.left - 6, line.rect.right);
        EXPECT_LE(SixEach(line.text), line.rect.right - line.rect.left);
        whole += (whole.empty() ? L"" : L" ") + line.text;
    }
    // Rejoining the lines with single blanks gives the input back, so no word was dropped or
    // broken.
    EXPECT_EQ(longer, whole) << "every word shown";
    // Lines follow each other down the band.
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i - 1].rect.bottom, lines[i].rect.top);
}

TEST(JobRowLayout, ColumnWidths)
{
    // The columns are the 36-pixel state column, two equal file columns and the status column.
    // From 847 up to 1024 only the status grows, from 103 to 280. Past 1024 the extra is split in
    // three with the remainder to the status, so 1263 adds 239 as 79, 79 and 81. Below 847 the
    // file columns shrink first, down to 230.
    struct Case {
        int rowWidth;
        std::vector<int> widths;
    } const cases[] = {
        {847, {36, 354, 354, 103}},    // the opening window
        {844, {36, 354, 354, 100}},
        {1024, {36, 354, 354, 280}},   // the status first
        {1263, {36, 433, 433, 361}},   // then a share for each
        {600, {36, 232, 232, 100}},    // narrower: the file columns give
        {300, {36, 230, 230, 100}},    // down to their least
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rowWidth);
        const std::vector<int> widths = JobColumnWidths(c.rowWidth);
        EXPECT_EQ(c.widths, widths);
        int sum = 0;
        for (int w : widths)
            sum += w;
        // Only rows of at least 36 + 2 × 230 + 100 = 626 pixels must be filled exactly; narrower
        // rows overflow.
        if (c.rowWidth >= 36 + 2 * 230 + 100) {
            EXPECT_EQ(c.rowWidth, sum) << "the columns fill the row";
        }
    }
}

TEST(JobRowLayout, InfoLine)
{
    struct Case {
        const char* what;
        RowRect area;
        std::vector<bool> present;
        std::vector<InfoPiece> expected;
    };
    const RowRect area{146, 7, 384, 107};
    // With texts 40, 50 and 45 wide, each piece is a 12-pixel icon, a 3-pixel gap and its label,
    // with 10 pixels before the next piece: 146..158, 161..201, then 211. An absent text takes no
    // room, but the pieces keep their text indexes. A label reaching the area's right is cut
    // there, and later pieces are dropped.
    const Case cases[] = {
        {"three texts",
         area,
         {true, true, true},
         {{0, {146, 52, 158, 64}, {161, 51, 201, 63}},
          {1, {211, 52, 223, 64}, {226, 51, 276, 63}},
          {2, {286, 52, 298, 64}, {301, 51, 346, 63}}}},
        {"an empty text takes no room",
         area,
         {true, false, true},
         {{0, {146, 52, 158, 64}, {161, 51, 201, 63}}, {2, {211, 52, 223, 64}, {226, 51, 271, 63}}}},
        {"clipped at the area's right",
         {146, 7, 230, 107},
         {true, true, true},
         {{0, {146, 52, 158, 64}, {161, 51, 201, 63}}, {1, {211, 52, 223, 64}, {226, 51, 230, 63}}}},
        {"nothing in an empty area", {146, 7, 146, 107}, {true, true, true}, {}},
    };
    for (const Case& c : cases) {
        // No RowMetrics is passed here, so the spacing above comes from the function itself.
        const std::vector<InfoPiece> pieces = LayoutInfoLine(c.area, {40, 50, 45}, c.present);
        ASSERT_EQ(c.expected.size(), pieces.size()) << c.what;
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(c.expected[i].text, pieces[i].text) << c.what;
            EXPECT_EQ(c.expected[i].icon, pieces[i].icon) << c.what;
            EXPECT_EQ(c.expected[i].label, pieces[i].label) << c.what;
        }
    }
}

TEST(JobRowLayout, LinkHitTest)
{
    struct Case {
        const char* what;
        int column;
        bool completed;
        int x, y;
        int expected;
    };
    const RowRect outputCell{390, 0, 744, 115};
    const RowRect statusCell{744, 0, 800, 115};
    // The column constants index this array, so each must be below its four entries.
    const RowRect cells[] = {{0, 0, 36, 115}, kInputCell, outputCell, statusCell};
    // In the input cell, Play covers 146..168 and Open Folder 178..238 on y 94..107, so x 172
    // falls between them and y 90 above them. The output cell's text starts at 500, putting Play
    // at 500..522. The output links answer only when completed, and the remove button includes its
    // top-left pixel (780, 2) but not y 22.
    const Case cases[] = {
        {"input Play", JOB_COLUMN_INPUT, false, 150, 100, JOB_LINK_PLAY_INPUT},
        {"input Open Folder", JOB_COLUMN_INPUT, false, 200, 100, JOB_LINK_OPEN_INPUT_FOLDER},
        {"between the links", JOB_COLUMN_INPUT, false, 172, 100, JOB_LINK_NONE},
        {"above the links", JOB_COLUMN_INPUT, false, 150, 90, JOB_LINK_NONE},
        {"the name is no link", JOB_COLUMN_INPUT, true, 150, 10, JOB_LINK_NONE},
        {"on the thumbnail", JOB_COLUMN_INPUT, true, 60, 100, JOB_LINK_NONE},
        {"output Play, completed", JOB_COLUMN_OUTPUT, true, 504, 100, JOB_LINK_PLAY_OUTPUT},
        {"output Open Folder, completed", JOB_COLUMN_OUTPUT, true, 550, 100, JOB_LINK_OPEN_OUTPUT_FOLDER},
        {"output Play, not completed", JOB_COLUMN_OUTPUT, false, 504, 100, JOB_LINK_NONE},
        {"output Open Folder, not completed", JOB_COLUMN_OUTPUT, false, 550, 100, JOB_LINK_NONE},
        {"remove button", JOB_COLUMN_STATUS, false, 790, 10, JOB_LINK_REMOVE},
        {"remove button's top row", JOB_COLUMN_STATUS, false, 780, 2, JOB_LINK_REMOVE},
        {"below the remove button", JOB_COLUMN_STATUS, false, 790, 22, JOB_LINK_NONE},
        {"status text", JOB_COLUMN_STATUS, true, 760, 60, JOB_LINK_NONE},
        {"state image", JOB_COLUMN_STATE, true, 18, 57, JOB_LINK_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, LinkAt(c.column, cells[c.column], kBounds, Metrics(), c.completed, c.x, c.y)) << c.what;
}

TEST(JobRowLayout, ProgressPieces)
{
    struct Case {
        const char* what;
        int64_t value, range;
        bool indeterminate;
        std::vector<ProgressPiece> expected;
    };
    const RowRect line = ProgressLineRect(kBounds);  // 2 .. 800
    // A determinate piece covers value/range of the 798-pixel line, so 50/100 ends at 2 + 399 =
    // 401; it is capped at 800, and a range of 0 or below draws nothing. Indeterminate blocks are
    // 16 wide and start 24 apart, trailing leftwards; a block past 800 is dropped, and none show
    // at 0 or at the range's end.
    const Case cases[] = {
        {"half", 50, 100, false, {{2, 401}}},
        {"nothing at 0", 0, 100, false, {}},
        {"capped at the box", 200, 100, false, {{2, 800}}},
        {"no range", 50, 0, false, {}},
        {"range after a row", 50, -1, false, {}},
        {"activity at the start", 0, 100, true, {}},
        {"activity half way", 50, 100, true, {{417, 433}, {393, 409}, {369, 385}}},
        {"activity leaving the box", 95, 100, true, {{780, 796}, {756, 772}}},
        {"activity gone at the end", 100, 100, true, {}},
        {"activity without range", 50, 0, true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ProgressPieces(line, c.value, c.range, c.indeterminate)) << c.what;
}

TEST(JobRowLayout, ProgressSplitAndPercent)
{
    struct Split {
        ProgressPiece piece, solid, gradient;
    };
    // A piece ends in a 64-pixel gradient with the solid part before it (401 - 64 = 337). A piece
    // of 64 pixels or less is all gradient, its solid part empty at the piece's left.
    const Split splits[] = {
        {{2, 401}, {2, 337}, {337, 401}},
        {{2, 66}, {2, 2}, {2, 66}},
        {{417, 433}, {417, 417}, {417, 433}},
    };
    for (const Split& s : splits) {
        ProgressPiece solid{}, gradient{};
        SplitProgressPiece(s.piece, solid, gradient);
        EXPECT_EQ(s.solid, solid) << s.piece;
        EXPECT_EQ(s.gradient, gradient) << s.piece;
    }
    struct Percent {
        int64_t value, range;
        int expected;
    };
    // The percentage truncates (1/3 gives 33), caps at 100, is 0 without a range, and holds for
    // values as large as 2^40 over 2^41.
    const Percent percents[] = {{50, 100, 50}, {1, 3, 33}, {150, 100, 100}, {5, 0, 0}, {int64_t(1) << 40, int64_t(1) << 41, 50}};
    for (const Percent& p : percents)
        EXPECT_EQ(p.expected, ProgressPercent(p.value, p.range)) << p.value << "/" << p.range;
}

TEST(JobRowLayout, DropPositions)
{
    // Three 115-pixel rows from y 24: 24..139, 139..254 and 254..369.
    const RowStack rows{{0, 24, 800, 139}, 3};
    // A long list scrolled down: its first row far above the client area.
    const RowStack scrolled{{0, 24 - 115 * 19990, 800, 139 - 115 * 19990}, 20000};
    struct Case {
        const char* what;
        int y;
        bool inside;
        int dragged;
        DropPosition expected;
    };
    const DropPosition none;
    // The upper half of a row means before it and the lower half after it. A spot that would leave
    // the dragged row where it is, such as its own row, before the next one or after the one
    // before it, gives none, as does a point outside the client area.
    const Case cases[] = {
        {"own upper half", 30, true, 0, none},
        {"own lower half", 100, true, 0, none},
        {"before the next row is where it is", 150, true, 0, none},
        {"after the next row", 200, true, 0, {1, 1}},
        {"before the last row", 300, true, 0, {2, 0}},
        {"below the last row", 500, true, 0, {2, 1}},
        {"above the first row", 5, true, 2, {0, 0}},
        {"after the row before it", 200, true, 2, none},
        {"before the row before it", 150, true, 2, {1, 0}},
        {"below the last row, dragging it", 500, true, 2, none},
        {"outside the client area", 200, false, 0, none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, DropPositionAt(c.y, c.inside, rows, c.dragged)) << c.what;
    // An empty stack has no drop position anywhere.
    EXPECT_TRUE(DropPositionAt(50, true, RowStack{}, 0).IsNone());
    // Rows are counted from the first row's top, far above the view, so y 24..139 here is row
    // 19990, and a point above the whole list still gives row 0.
    const Case far[] = {
        {"upper half of the first row in view", 30, true, 19990, none},
        {"after the row in view", 100, true, 0, {19990, 1}},
        {"before the second row in view", 150, true, 0, {19991, 0}},
        {"below the last row", 5000, true, 0, {19999, 1}},
        {"above the first row of all", -115 * 20000, true, 5, {0, 0}},
    };
    for (const Case& c : far)
        EXPECT_EQ(c.expected, DropPositionAt(c.y, c.inside, scrolled, c.dragged)) << c.what;

    struct Marker {
        DropPosition position;
        RowRect expected;
    };
    // Before the first row, the marker is a 1-pixel line on its top edge. Between rows it is 2
    // pixels straddling the boundary, 138..140 around 139. After the last row it is 1 pixel inside
    // its bottom edge, and with no position the marker rect is empty.
    const Marker markers[] = {
        {{0, 0}, {0, 24, 800, 25}},
        {{1, 0}, {0, 138, 800, 140}},
        {{1, 1}, {0, 253, 800, 255}},
        {{2, 1}, {0, 368, 800, 369}},
        {none, {}},
    };
    for (const Marker& m : markers)
        EXPECT_EQ(m.expected, DropMarkerRect(m.position, rows)) << m.position.row << " " << m.position.after;
}

TEST(JobRowLayout, RowMoves)
{
    struct Case {
        const char* what;
        int from, to, count, converting;
        bool moves;
        int insertAt, oldRow, finalRow;
    };
    // insertAt is where the copy goes, oldRow is where the original sits after that insert, and
    // finalRow is the row's index once the original is removed. Moving 0 to 2 inserts at 2 and
    // ends at 1, while moving 2 to 0 shifts the original to 3. Moves onto a row's own place or
    // just after it, moves of the converting row and out-of-range indexes are refused with -1
    // everywhere.
    const Case cases[] = {
        {"down past the next", 0, 2, 3, -1, true, 2, 0, 1},
        {"to the end", 0, 3, 3, -1, true, 3, 0, 2},
        {"up to the top", 2, 0, 3, -1, true, 0, 3, 0},
        {"onto itself", 1, 1, 3, -1, false, -1, -1, -1},
        {"right after itself", 1, 2, 3, -1, false, -1, -1, -1},
        {"the row being converted", 0, 2, 3, 0, false, -1, -1, -1},
        {"another row while one converts", 2, 0, 3, 0, true, 0, 3, 0},
        {"no such row", 5, 0, 3, -1, false, -1, -1, -1},
        {"past the end", 0, 4, 3, -1, false, -1, -1, -1},
    };
    for (const Case& c : cases) {
        const RowMove move = PlanRowMove(c.from, c.to, c.count, c.converting);
        EXPECT_EQ(c.moves, move.moves) << c.what;
        EXPECT_EQ(c.insertAt, move.insertAt) << c.what;
        EXPECT_EQ(c.oldRow, move.oldRowAfterInsert) << c.what;
        EXPECT_EQ(c.finalRow, move.finalRow) << c.what;
    }
}

TEST(JobRowLayout, HeldDrawingDelays)
{
    // The delay is what is left of the 50 ms hold, 50 - elapsed, and 0 from 50 on.
    struct Case {
        uint32_t elapsed, delay;
    } const cases[] = {
        {0, 50}, {20, 30}, {45, 10}, {49, 10}, {50, 0}, {51, 0}, {5000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.delay, HeldDrawingDelay(c.elapsed, 50)) << c.elapsed;
}

} // namespace
