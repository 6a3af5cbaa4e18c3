/*
 * Checks the timed message box from outside and in parts. A driver callback watches the box with
 * the given caption while TimedMessageBox blocks, and it records each distinct text the message
 * shows. The answer and the elapsed time are then compared with the countdown's schedule. The
 * helpers DefaultButtonAnswer, TimedMessageText and CountdownLine are checked directly, without a
 * box.
 */
#include <algorithm>
#include <vector>

#include "DialogTestSupport.h"
#include "TimedMessageBox.h"

namespace {

// The text of the box's message, as the user reads it.
CString MessageText(HWND box)
{
    wchar_t text[512] = L"";
    ::GetDlgItemTextW(box, 0xFFFF, text, 512);
    return text;
}

TEST(TimedMessageBoxTest, CountsDownOnItsLastLineAndTakesItsDefaultButton)
{
    struct Case {
        const wchar_t* caption;
        UINT type;
        int answer;
    } const cases[] = {
        {L"timed ok", MB_OK | MB_ICONWARNING, IDOK},
        {L"timed no", MB_YESNO | MB_DEFBUTTON2, IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.caption).ToUtf8());
        // A text is added only when it differs from the last one, so seen holds one entry per
        // change: the 00:02 line, then the 00:01 line.
        std::vector<CString> seen;
        DialogDriver driver(c.caption, [&](HWND box) {
            // Read until it goes: every line it showed on the way.
            while (::IsWindow(box)) {
                const CString text = MessageText(box);
                if (!text.IsEmpty() && (seen.empty() || seen.back() != text))
                    seen.push_back(text);
                ::Sleep(50);
            }
        });
        const DWORD start = ::GetTickCount();
        const int answer = TimedMessageBox(nullptr, L"Something happened.", c.caption, c.type, 2);
        // Unsigned subtraction keeps the elapsed time right even if the tick count wraps between
        // the two reads.
        const DWORD took = ::GetTickCount() - start;
        EXPECT_EQ(c.answer, answer);
        // Its schedule is two ticks of a second from the start; a busy machine may add to it.
        EXPECT_GE(took, 1900u);
        EXPECT_LT(took, 12000u);
        ASSERT_FALSE(seen.empty());
        // The first text seen already carries the full count of 2 seconds, in mm:ss, after a blank
        // line.
        EXPECT_EQ(CString(L"Something happened.\n\nAuto close within 00:02"), seen.front());
        EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), CString(L"Something happened.\n\nAuto close within 00:01")));
    }
}

TEST(TimedMessageBoxTest, WithoutACountdownItWaitsForTheUser)
{
    CString shown;
    DialogDriver driver(L"plain box", [&](HWND box) {
        shown = MessageText(box);
        ::Sleep(2500);   // longer than any countdown of the case above
        // The box may already be gone by now, so a cancel is posted only to a live window.
        if (::IsWindow(box))
            ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    });
    // A count of 0 turns the countdown off, so the text stays bare and the answer is the button
    // the driver chose.
    EXPECT_EQ(IDCANCEL, TimedMessageBox(nullptr, L"Plain.", L"plain box", MB_OKCANCEL, 0));
    EXPECT_EQ(CString(L"Plain."), shown);
}

TEST(TimedMessageBoxTest, ABoxThatCannotCountDownAnswersWithItsDefaultButton)
{
    const struct {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_DEFBUTTON3, IDOK},
        {MB_OKCANCEL | MB_ICONWARNING, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
        {MB_YESNO, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
    };
    // A default-button flag beyond the box's buttons, as MB_OK with the third, falls back to the
    // first button. std::hex makes a failure show the type in hex.
    for (const auto& c : cases)
        EXPECT_EQ(c.answer, DefaultButtonAnswer(c.type)) << std::hex << c.type;
}

TEST(TimedMessageBoxTest, TheCountdownLineGivesMinutesAndSeconds)
{
    EXPECT_EQ(CString(L"a\n\nAuto close within 00:20"), TimedMessageText(L"a", 20));
    // 65 seconds is 1 minute and 5 seconds: 01:05.
    EXPECT_EQ(CString(L"a\n\nAuto close within 01:05"), TimedMessageText(L"a", 65));
    // A negative remainder shows as 00:00, never as a negative time.
    EXPECT_EQ(CString(L"a\n\nAuto close within 00:00"), TimedMessageText(L"a", -1));
    EXPECT_EQ(CString(L"Auto close within 00:20"), CountdownLine(kAutoCloseSeconds));
}

} // namespace
