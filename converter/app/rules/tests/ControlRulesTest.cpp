// The controls' decisions without a window, as tables.
#include <gtest/gtest.h>

#include <string>

#include "ControlRules.h"

namespace {

// Gives the CString's text as std::wstring through str(), so EXPECT_EQ can compare and print it.
std::wstring W(const CString& s) { return s.str(); }

TEST(ControlRules, TipIsThePartAfterTheNewline)
{
    // TipFromPrompt returns everything after the first newline, later newlines included, and an
    // empty string when there is none.
    struct Case {
        const wchar_t* prompt;
        const wchar_t* tip;
    } cases[] = {
        {L"Add GIF files\nAdd GIF files to convert (Insert)", L"Add GIF files to convert (Insert)"},
        {L"No newline", L""},
        {L"", L""},
        {L"\n", L""},
        {L"a\nb\nc", L"b\nc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.tip), W(TipFromPrompt(c.prompt))) << W(CString(c.prompt)).size();
    // A tip of 200 characters comes back with only 79, so longer tips are cut to that length.
    EXPECT_EQ(79, TipFromPrompt(CString(L"x\n") + CString(L'y', 200)).GetLength());
}

TEST(ControlRules, ItemTextsSplitIntoTwoColumns)
{
    // A real tab always splits, at the first one. The two characters backslash and t split only
    // when backslashT is set, and a later separator stays in the right part ("a\tb\\tc" gives "a"
    // and "b\\tc"). hasRight tells a lone tab, with both parts empty, from no split at all.
    struct Case {
        const wchar_t* text;
        bool backslashT;
        const wchar_t* left;
        const wchar_t* right;
        bool hasRight;
    } cases[] = {
        {L"MP4\tMPEG-4 Video", true, L"MP4", L"MPEG-4 Video", true},
        {L"High\\t1280 x 720", true, L"High", L"1280 x 720", true},
        {L"High\\t1280 x 720", false, L"High\\t1280 x 720", L"", false},
        {L"a\tb\\tc", true, L"a", L"b\\tc", true},
        {L"plain", true, L"plain", L"", false},
        {L"\t", true, L"", L"", true},
        {L"", true, L"", L"", false},
    };
    for (const Case& c : cases) {
        ColumnTexts parts = SplitColumns(c.text, c.backslashT);
        EXPECT_EQ(std::wstring(c.left), W(parts.left)) << c.text;
        EXPECT_EQ(std::wstring(c.right), W(parts.right)) << c.text;
        EXPECT_EQ(c.hasRight, parts.hasRight) << c.text;
    }
}

TEST(ControlRules, FrameSizesReadAndWritten)
{
    // Leading blanks and trailing text such as "(HD)" are skipped, and the x may have blanks
    // around it or none. Digits past the int range give 0x7FFFFFFF, as the last row shows.
    struct Case {
        const wchar_t* text;
        bool ok;
        int width;
        int height;
    } cases[] = {
        {L"640 x 480", true, 640, 480},
        {L"0 x 0", true, 0, 0},
        {L"320x240", true, 320, 240},
        {L"  1280  x  720 (HD)", true, 1280, 720},
        {L"Auto", false, 0, 0},
        {L"640 by 480", false, 0, 0},
        {L"640 x", false, 0, 0},
        {L"", false, 0, 0},
        {L"99999999999 x 5", true, 0x7FFFFFFF, 5},
    };
    for (const Case& c : cases) {
        // Seeded with -7 so the test sees that both outputs are written even on failure, with 0.
        int w = -7;
        int h = -7;
        EXPECT_EQ(c.ok, ParseFrameSize(c.text, w, h)) << c.text;
        EXPECT_EQ(c.width, w) << c.text;
        EXPECT_EQ(c.height, h) << c.text;
    }
    EXPECT_EQ(L"640 x 480", W(FormatFrameSize(640, 480)));
    // 0 reads and writes as "Auto"; ReadFrameSizeField takes the leading digits, so "12px" gives
    // 12, and text with no leading digits gives 0.
    EXPECT_EQ(L"Auto", W(FrameSizeField(0)));
    EXPECT_EQ(L"352", W(FrameSizeField(352)));
    EXPECT_EQ(352, ReadFrameSizeField(L"352"));
    EXPECT_EQ(0, ReadFrameSizeField(L"Auto"));
    EXPECT_EQ(0, ReadFrameSizeField(L""));
    EXPECT_EQ(12, ReadFrameSizeField(L"12px"));
}

TEST(ControlRules, PathsCompareAsTheFileSystemDoes)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool equal;
    } cases[] = {
        {L"C:\\Videos", L"c:\\videos", true},
        {L"C:\\Videos\\", L"C:\\Videos", true},
        {L"C:/Videos/Out", L"C:\\VIDEOS\\out", true},
        {L"C:\\", L"C:", false},
        {L"C:\\", L"c:\\", true},
        {L"C:\\Videos", L"C:\\Videos2", false},
        {L"C:\\Videos\\\\", L"C:\\Videos", false},
        {L"", L"", true},
        {L"\\", L"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.equal, PathsEqual(c.a, c.b)) << c.a << L" / " << c.b;
}

TEST(ControlRules, SkinStripIndexByState)
{
    // The rows read as a priority: disabled gives 4 over anything else; selected, checked state or
    // the checked argument give 3; a hot button gives 1 even when focused; the focus flag with the
    // focus argument gives 2; otherwise 0.
    struct Case {
        unsigned state;
        bool focus;
        bool checked;
        int index;
    } cases[] = {
        {SKIN_DISABLED | SKIN_SELECTED, true, true, 4},
        {SKIN_SELECTED, false, false, 3},
        {SKIN_CHECKED | SKIN_HOT, false, false, 3},
        {SKIN_HOT | SKIN_FOCUS, true, false, 1},
        {SKIN_FOCUS, true, false, 2},
        {SKIN_FOCUS, false, false, 0},
        {SKIN_FOCUS, false, true, 3},
        {0, false, true, 3},
        {0, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index, SkinStripIndex(c.state, c.focus, c.checked)) << c.state;
}

TEST(ControlRules, ThemeStatesByButtonState)
{
    // isDefault matters only with no state bit set, giving 5 for a push button. The toolbar state
    // differs from the push state only for checked (5 against 3) and for the idle default button
    // (1 against 5).
    struct Case {
        unsigned state;
        bool isDefault;
        int push;
        int toolbar;
    } cases[] = {
        {SKIN_SELECTED, false, 3, 3},
        {SKIN_CHECKED, false, 3, 5},
        {SKIN_HOT, false, 2, 2},
        {SKIN_HOT, true, 2, 2},
        {0, true, 5, 1},
        {SKIN_DISABLED, false, 4, 4},
        {SKIN_DISABLED, true, 4, 4},   // a disabled default button looks disabled
        {0, false, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.push, PushButtonThemeState(c.state, c.isDefault)) << c.state << c.isDefault;
        EXPECT_EQ(c.toolbar, ToolbarButtonThemeState(c.state)) << c.state;
    }
    // The checked states are the unchecked ones plus 4, and within each group disabled outranks
    // pushed, which outranks hot.
    struct Check {
        bool checked, disabled, pushed, hot;
        int state;
    } checks[] = {
        {false, false, false, false, 1}, {false, false, false, true, 2}, {false, false, true, true, 3},
        {false, true, true, true, 4},    {true, false, false, false, 5}, {true, false, false, true, 6},
        {true, false, true, false, 7},   {true, true, false, false, 8},
    };
    for (const Check& c : checks)
        EXPECT_EQ(c.state, CheckBoxThemeState(c.checked, c.disabled, c.pushed, c.hot));
}

TEST(ControlRules, GradientBandsRunFromStartToEnd)
{
    // Each value is start + (end - start) * num / den * offset / extent, with the step cut toward
    // zero and the result clamped. So 255 to 0 at 25 of 100 gives 255 - 63 = 192, while 0 to 255
    // at twice the slope gives 510, clamped to 255. An extent of 0 gives start.
    struct Case {
        int start, end, num, den, offset, extent, value;
    } cases[] = {
        {0, 255, 1, 1, 0, 100, 0},
        {0, 255, 1, 1, 50, 100, 127},
        {0, 255, 1, 1, 100, 100, 255},
        {255, 0, 1, 1, 25, 100, 192},
        {0, 255, 2, 1, 100, 100, 255},   // clamped
        {200, 0, 3, 1, 100, 100, 0},     // clamped below
        {10, 20, 1, 1, 5, 0, 10},        // nothing to spread over
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, GradientChannel(c.start, c.end, c.num, c.den, c.offset, c.extent));
}

} // namespace
