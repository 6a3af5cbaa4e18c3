// The main dialog's commands as a user meets them: drops and pasted lists, the removal rules,
// the states of the toolbar buttons, a run that cannot start, Play on several outputs, closing
// and Enter during a run, the activity line, the row under conversion, and the thumbnail of a
// one-frame GIF.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AppPaths.h"
#include "ConvertListItem.h"
#include "JobStates.h"
#include "MediaConvertThread.h"
#include "MessageBoxAnswerer.h"
#include "TalvenaCommandLine.h"
#include "TalvenaDlg.h"
#include "TalvenaRes.h"
#include "TalvenaDlgTestSupport.h"

namespace {

// Upper bound, in milliseconds, for each wait on a run to make progress or to end; every PumpUntil
// on a conversion in this file uses it, except the encoder-exit waits, which use 30000.
constexpr DWORD kRunLimitMs = kDialogRunLimitMs;

// The dialog with its two seams noted: the thread's start can be refused, and what the shell
// was asked to open is kept instead of opened.
class SeamDlg : public CTalvenaDlg {
public:
    using CTalvenaDlg::CTalvenaDlg;
    // When m_refuseThread is set, the start fails the way a failed thread creation would, with a
    // last error set, so the dialog takes its cannot-start path without any thread or encoder
    // existing; otherwise the real start runs.
    BOOL BeginConvertThread(CMyMediaConvertThread* thread) override
    {
        if (m_refuseThread) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        return CTalvenaDlg::BeginConvertThread(thread);
    }
    // Records the file in call order and reports success, so the Play tests can compare the exact
    // list and order of outputs without the shell opening anything.
    ShellOpenResult ShellOpen(const CString& file) override
    {
        m_opened.push_back(file);
        return ShellOpenResult::Opened;
    }

    // Set between runs by a test; the next IDC_CONVERT reads it through BeginConvertThread.
    bool m_refuseThread = false;
    std::vector<CString> m_opened;
};

// Processes of the fake encoder still alive.
int EncoderProcesses()
{
    // Counts by file name only, so any process with the fake encoder's executable name counts,
    // whatever its directory.
    return ProcessCount(std::filesystem::path(FAKE_SIBLING_PATH).filename().wstring().c_str());
}

// A drop of these paths, as the shell hands it over.
HDROP MakeDrop(const std::vector<CString>& paths)
{
    // Starts at 1 for the extra terminator that ends the list; each path adds its length plus its
    // own terminator, so "a" and "bc" give 1 + 2 + 3 = 6 characters, laid out as a, 0, b, c, 0, 0.
    size_t chars = 1;
    for (const CString& path : paths)
        chars += static_cast<size_t>(path.GetLength()) + 1;
    // GMEM_ZEROINIT supplies every terminator: the loop below copies only the characters and steps
    // over one zeroed slot after each path.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // The list starts right after the header, and fWide marks it as UTF-16, matching the wchar_t
    // copies below.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    auto* text = reinterpret_cast<wchar_t*>(drop + 1);
    for (const CString& path : paths) {
        memcpy(text, path.GetString(), static_cast<size_t>(path.GetLength()) * sizeof(wchar_t));
        text += path.GetLength() + 1;
    }
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

class TalvenaDlgCommandsTest : public MainDialogTest<SeamDlg> {
protected:
    // Sets selection and focus on one row and clears both on every other row; the mask confines
    // the change to those two bits.
    void SelectOnly(int row)
    {
        for (int i = 0; i < Rows(); ++i)
            m_dialog->m_list.SetItemState(i, i == row ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
    }
    // The buttons' states as the idle update leaves them.
    bool ToolEnabled(UINT id)
    {
        // Sending the idle update synchronously runs the update handlers before the button state
        // is read; without it the toolbar could still show the state from before the last change.
        m_dialog->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        return m_dialog->m_listToolBar.IsButtonEnabled(id) != FALSE;
    }
    // The first row's run under way, its encoder telling its progress; else where it got to.
    ::testing::AssertionResult StartLongRun()
    {
        // Waits for reported progress rather than for IsConverting, so later commands meet an
        // encoder that is really running, not a run still starting up.
        Command(IDC_CONVERT);
        const bool started = PumpUntil(
            [&] {
                const CConvertListItem* item = m_dialog->GetItem(0);
                return item && item->m_progress.m_time > 0;
            },
            kRunLimitMs);
        if (started)
            return ::testing::AssertionSuccess();
        // On a timeout, the row's state, its status column and whether the dialog still thinks it
        // is converting are reported, telling a run that never started apart from one that started
        // and stalled.
        return ::testing::AssertionFailure() << "no progress; state " << State(0) << ", status \""
                                             << Cell(0, 3).ToUtf8() << "\", converting " << m_dialog->IsConverting();
    }
};

TEST_F(TalvenaDlgCommandsTest, DroppedFilesFoldersAndLongNamesBecomeRows)
{
    std::filesystem::create_directories(m_scratch.Path("dropped"));
    // b.gif is written before a.gif, so the expected order a then b below checks that folder
    // contents are sorted and not taken in creation order.
    PutSampleGif(m_scratch, "dropped/b.gif");
    PutSampleGif(m_scratch, "dropped/a.gif");
    // Not a picture, so it adds no row: one file, two GIFs from the folder and the missing name
    // make the four rows.
    WriteTextFile(m_scratch.Path("dropped") / "notes.txt", "no picture");
    // A name far past the old 1024-character buffer of a drop.
    const CString longMissing = m_scratch.File((std::string(1100, 'n') + ".gif").c_str());
    SeamDlg& dialog = Open();
    // The missing long name is still dropped; it must become a row that fails, not be dropped
    // silently.
    const HDROP drop = MakeDrop({PutSampleGif(m_scratch, "single.gif"), m_scratch.File("dropped"), longMissing});
    dialog.SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(drop));
    // With a folder among them, the paths are read on the folder scan's thread.
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsScanning(); }));

    ASSERT_EQ(4, Rows());
    EXPECT_EQ(CString(L"single.gif"), Cell(0, 1));
    EXPECT_EQ(CString(L"a.gif"), Cell(1, 1));
    EXPECT_EQ(CString(L"b.gif"), Cell(2, 1));
    EXPECT_EQ(CString(L'n', 1100) + L".gif", Cell(3, 1)) << "the whole name";
    EXPECT_EQ(CString(L"Failed: source file not exists."), Cell(3, 3));
    // The header of the first column counts the rows.
    HDITEMW header{};
    // Sixteen characters hold any row count this test can produce.
    wchar_t text[16] = L"";
    header.mask = HDI_TEXT;
    header.pszText = text;
    header.cchTextMax = 16;
    Header_GetItem(dialog.m_list.GetHeaderCtrl(), 0, &header);
    EXPECT_STREQ(L"4", text);
}

TEST_F(TalvenaDlgCommandsTest, PastedListsOfPathsBecomeRows)
{
    SeamDlg& dialog = Open();
    const CString first = PutSampleGif(m_scratch, "pasted one.gif");
    const CString second = PutSampleGif(m_scratch, "second.gif");
    // The second path goes in as a file URL with forward slashes and %20 for spaces, while the
    // first stays a quoted plain path with a space in its name.
    CString url = L"file:///" + second;
    url.Replace(L'\\', L'/');
    url.Replace(L" ", L"%20");
    // The blank line, the leading spaces and the mixed CRLF and LF endings must all be skipped,
    // leaving exactly two rows.
    ASSERT_TRUE(PutTextOnClipboard(dialog.m_hWnd, L"\"" + first + L"\"\r\n\r\n  " + url + L"\n"));
    Command(ID_EDIT_PASTE_FILES);
    ASSERT_EQ(2, Rows());
    EXPECT_EQ(CString(L"pasted one.gif"), Cell(0, 1));
    EXPECT_EQ(CString(L"second.gif"), Cell(1, 1));
}

TEST_F(TalvenaDlgCommandsTest, ToolbarButtonsFollowTheListAndTheRun)
{
    // The tests that need a run still under way use this script with StartLongRun and end that run
    // with IDC_STOP or a close.
    FakeScript script(L"-write-output 300 -progress-for 30000");
    SeamDlg& dialog = Open();
    EXPECT_TRUE(ToolEnabled(ID_ADD_GIF));
    EXPECT_TRUE(ToolEnabled(ID_ADD_FOLDER));
    EXPECT_FALSE(ToolEnabled(ID_REMOVE)) << "nothing selected";
    EXPECT_FALSE(ToolEnabled(ID_REMOVE_ALL)) << "nothing there";
    EXPECT_FALSE(ToolEnabled(ID_LIST_TOOL_SPARE)) << "no handler";

    dialog.AddFile(PutSampleGif(m_scratch, "anim.gif"));
    dialog.AddFile(PutSampleGif(m_scratch, "second.gif"));
    dialog.AddFile(PutSampleGif(m_scratch, "third.gif"));
    // Row 0 is selected, and it will be the row under conversion once the run starts.
    SelectOnly(0);
    EXPECT_TRUE(ToolEnabled(ID_REMOVE));
    EXPECT_TRUE(ToolEnabled(ID_REMOVE_ALL));

    ASSERT_TRUE(StartLongRun());
    // Remove is judged by the selected row: with only the running row selected it is off, and
    // selecting another row turns it on again.
    EXPECT_FALSE(ToolEnabled(ID_REMOVE)) << "the selected row is being converted";
    EXPECT_FALSE(dialog.GetDlgItem(IDC_FORMAT)->IsWindowEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(IDC_BROWSE)->IsWindowEnabled());
    SelectOnly(1);
    EXPECT_TRUE(ToolEnabled(ID_REMOVE));

    // Remove All takes every row but the one under conversion, and the run goes on.
    Command(ID_REMOVE_ALL);
    EXPECT_TRUE(dialog.IsConverting());
    ASSERT_EQ(1, Rows());
    EXPECT_EQ(CString(L"anim.gif"), Cell(0, 1));
    // Only the running row is left, so there is nothing Remove All may take.
    EXPECT_FALSE(ToolEnabled(ID_REMOVE_ALL));
    Command(IDC_STOP);
    EXPECT_FALSE(dialog.IsConverting());
    EXPECT_TRUE(ToolEnabled(ID_REMOVE_ALL));
}

TEST_F(TalvenaDlgCommandsTest, TheRowUnderConversionIsNeitherRemovedMovedNorRenamed)
{
    FakeScript script(L"-write-output 300 -progress-for 30000");
    // Sources on the command line become rows when the dialog opens, in the order given.
    m_line.m_sources.Add(PutSampleGif(m_scratch, "anim.gif"));
    m_line.m_sources.Add(PutSampleGif(m_scratch, "second.gif"));
    SeamDlg& dialog = Open();
    ASSERT_TRUE(StartLongRun());
    CConvertListItem* running = dialog.GetItem(0);

    // RemoveRow is a no-op on the running row: the count stays 2 and the same item stays at index
    // 0.
    dialog.RemoveRow(0);  // as the row's remove button and a drag out of the list do
    ASSERT_EQ(2, Rows());
    EXPECT_EQ(running, dialog.GetItem(0));
    EXPECT_TRUE(dialog.IsConverting());
    SelectOnly(0);
    Command(ID_REMOVE);
    EXPECT_EQ(2, Rows());
    // MoveRow answers with the row's position after the attempt; 0 means the running row stayed
    // where it was.
    EXPECT_EQ(0, dialog.m_list.MoveRow(0, 2));
    EXPECT_EQ(running, dialog.GetItem(0));
    Command(ID_RENAME_OUTPUT);
    EXPECT_EQ(nullptr, dialog.m_list.GetEditControl());
    // Nor are its options edited or its media information read while the run writes them
    // (a dialog opened here would keep the command from returning).
    Command(ID_ADVANCED_OPTIONS);
    Command(ID_MEDIA_INFO);

    // Another row may go; the current row's index follows.
    dialog.AddFile(PutSampleGif(m_scratch, "third.gif"));
    SelectOnly(1);
    // second.gif sits after the running row, so removing it leaves g_nConvertRow at 0 and moves
    // third.gif up from 2 to 1.
    Command(ID_REMOVE);
    ASSERT_EQ(2, Rows());
    EXPECT_EQ(0, g_nConvertRow.load());
    EXPECT_EQ(CString(L"third.gif"), Cell(1, 1));
    Command(IDC_STOP);
    EXPECT_EQ(JOB_CANCELED, State(0));
}

TEST_F(TalvenaDlgCommandsTest, ARunThatCannotStartPutsTheWindowBackAndSaysWhy)
{
    m_line.m_sources.Add(PutSampleGif(m_scratch, "anim.gif"));
    SeamDlg& dialog = Open();
    dialog.m_refuseThread = true;
    // Answers the single expected box with OK; Texts keeps each box's text, so the count also
    // proves there was no second box.
    MessageBoxAnswerer answers(dialog.m_hWnd, {IDOK});
    Command(IDC_CONVERT);
    EXPECT_FALSE(dialog.IsConverting());
    ASSERT_EQ(1u, answers.Texts().size());
    EXPECT_EQ(0u, answers.Texts()[0].find(L"The conversion cannot be started:\n"));
    // After the failed start, Convert is shown again, Stop is hidden, the inputs are enabled and
    // no row is marked as converting.
    EXPECT_TRUE(dialog.GetDlgItem(IDC_CONVERT)->IsWindowVisible());
    EXPECT_FALSE(dialog.GetDlgItem(IDC_STOP)->IsWindowVisible());
    EXPECT_TRUE(dialog.GetDlgItem(IDC_FORMAT)->IsWindowEnabled());
    EXPECT_TRUE(dialog.GetDlgItem(IDC_OUTPUT_FOLDER)->IsWindowEnabled());
    EXPECT_EQ(-1, g_nConvertRow.load());

    dialog.m_refuseThread = false;
    FakeScript script(L"-write-video -send 5");
    Command(IDC_CONVERT);
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsConverting(); }, kRunLimitMs));
    EXPECT_EQ(JOB_COMPLETED, State(0)) << "the next try runs";
}

TEST_F(TalvenaDlgCommandsTest, PlayOpensEachOutputByItself)
{
    FakeScript script(L"-write-video -send 5");
    m_line.m_sources.Add(PutSampleGif(m_scratch, "anim.gif"));
    m_line.m_sources.Add(PutSampleGif(m_scratch, "second.gif"));
    // The missing source fails, so two outputs exist although three rows are selected by Select
    // All.
    m_line.m_sources.Add(m_scratch.File("missing.gif"));
    SeamDlg& dialog = Open();
    Command(IDC_CONVERT);
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsConverting(); }, kRunLimitMs));
    Command(ID_SELECT_ALL_ROWS);
    Command(ID_PLAY_OUTPUT);
    ASSERT_EQ(2u, dialog.m_opened.size());
    EXPECT_EQ(OutFile(L"anim.mp4"), dialog.m_opened[0]);
    EXPECT_EQ(OutFile(L"second.mp4"), dialog.m_opened[1]);

    dialog.m_opened.clear();
    SelectOnly(1);
    Command(ID_PLAY_OUTPUT);
    // With one row selected, only that row's output is opened.
    EXPECT_EQ((std::vector<CString>{OutFile(L"second.mp4")}), dialog.m_opened);
    dialog.m_opened.clear();
    // Play All ignores the selection and opens every output, two here.
    Command(ID_PLAY_ALL_OUTPUTS);
    EXPECT_EQ(2u, dialog.m_opened.size());
}

TEST_F(TalvenaDlgCommandsTest, AutoPlayAtTheEndOpensEachOutputToo)
{
    FakeScript script(L"-write-video -send 5");
    // With auto-play on, the end of the run opens the outputs in row order through the same
    // ShellOpen.
    m_settings.m_autoPlay = 1;
    m_line.m_sources.Add(PutSampleGif(m_scratch, "anim.gif"));
    m_line.m_sources.Add(PutSampleGif(m_scratch, "second.gif"));
    SeamDlg& dialog = Open();
    Command(IDC_CONVERT);
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsConverting(); }, kRunLimitMs));
    EXPECT_EQ((std::vector<CString>{OutFile(L"anim.mp4"), OutFile(L"second.mp4")}), dialog.m_opened);
}

TEST_F(TalvenaDlgCommandsTest, EnterDoesNotEndTheWindowDuringARun)
{
    FakeScript script(L"-write-output 300 -progress-for 30000");
    m_line.m_sources.Add(PutSampleGif(m_scratch, "anim.gif"));
    SeamDlg& dialog = Open();
    ASSERT_TRUE(StartLongRun());
    // IDOK is what Enter sends to a dialog; neither during a run nor when idle may it end the
    // window.
    Command(IDOK);
    EXPECT_TRUE(dialog.IsWindow());
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_TRUE(dialog.IsConverting());
    Command(IDC_STOP);
    Command(IDOK);
    EXPECT_TRUE(dialog.IsWindowVisible()) << "nor when idle: the window has no OK";
}

TEST_F(TalvenaDlgCommandsTest, ClosingDuringARunAsksAndThenStopsCleanly)
{
    FakeScript script(L"-write-output 300 -progress-for 30000");
    m_line.m_sources.Add(PutSampleGif(m_scratch, "anim.gif"));
    SeamDlg& dialog = Open();
    ASSERT_TRUE(StartLongRun());
    {
        MessageBoxAnswerer answers(dialog.m_hWnd, {IDNO});
        // The question comes up because a run is under way; No must leave both the run and the
        // window as they were.
        dialog.SendMessage(WM_CLOSE);
        ASSERT_EQ(1u, answers.Texts().size());
        EXPECT_EQ(std::wstring(L"Converting is in progress. Stop converting and close this window?"), answers.Texts()[0]);
    }
    EXPECT_TRUE(dialog.IsConverting()) << "No keeps the run and the window";
    EXPECT_TRUE(dialog.IsWindowVisible());
    {
        MessageBoxAnswerer answers(dialog.m_hWnd, {IDYES});
        dialog.SendMessage(WM_CLOSE);
        EXPECT_EQ(1u, answers.Texts().size());
    }
    EXPECT_FALSE(dialog.IsConverting());
    // The window may be destroyed or only hidden; either counts as closed.
    EXPECT_TRUE(!dialog.IsWindow() || !dialog.IsWindowVisible());
    // Stopping must also end the fake encoder's process; up to 30 s are allowed for it to exit.
    EXPECT_TRUE(PumpUntil([] { return EncoderProcesses() == 0; }, 30000)) << "no encoder left";
    EXPECT_TRUE(Leftovers().empty());
    // Stopping also removes the run's unfinished output.
    EXPECT_FALSE(FileExists(OutFile(L"anim.mp4")));
}

TEST_F(TalvenaDlgCommandsTest, ACloseWhileTheRunIsBeingStoppedClosesOnceItHasEnded)
{
    FakeScript script(L"-write-output 300 -progress-for 30000");
    m_line.m_sources.Add(PutSampleGif(m_scratch, "anim.gif"));
    SeamDlg& dialog = Open();
    ASSERT_TRUE(StartLongRun());
    {
        MessageBoxAnswerer answers(dialog.m_hWnd, {IDYES});
        // The close is waiting in the queue when Stop starts waiting for the run's end.
        dialog.PostMessage(WM_CLOSE);
        Command(IDC_STOP);
        EXPECT_TRUE(answers.Texts().empty()) << "a run being stopped asks nothing";
    }
    EXPECT_FALSE(dialog.IsConverting());
    EXPECT_TRUE(!dialog.IsWindow() || !dialog.IsWindowVisible()) << "the close came after the stop";
    EXPECT_TRUE(PumpUntil([] { return EncoderProcesses() == 0; }, 30000)) << "no encoder left";
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(TalvenaDlgCommandsTest, TheActivityLineMovesOnTheWindowsOwnTimer)
{
    FakeScript script(L"-write-output 300 -progress-for 30000");
    m_line.m_sources.Add(PutSampleGif(m_scratch, "anim.gif"));
    SeamDlg& dialog = Open();
    ASSERT_TRUE(StartLongRun());
    // During a run the line is indeterminate, over a range of 100.
    EXPECT_TRUE(dialog.m_list.IsIndeterminate());
    EXPECT_EQ(100, dialog.m_list.GetProgressRange());
    std::vector<int64_t> values;
    // Only changes are recorded, so four entries mean the value moved at least three times within
    // 10 s.
    PumpUntil(
        [&] {
            const int64_t value = dialog.m_list.GetProgressValue();
            if (values.empty() || values.back() != value)
                values.push_back(value);
            return values.size() >= 4;
        },
        10000);
    ASSERT_GE(values.size(), 4u) << "the timer moves the line";
    for (int64_t value : values)
        EXPECT_TRUE(value >= 0 && value <= 100);
    // The timer belongs to the window: killing it there stops the line.
    EXPECT_TRUE(KillTimer(dialog.m_hWnd, 3));
    Command(IDC_STOP);
    // A range of -1 after Stop means the line is no longer shown.
    EXPECT_EQ(-1, dialog.m_list.GetProgressRange());
}

TEST_F(TalvenaDlgCommandsTest, TheMediaInformationOfARowShowsItsFiles)
{
    FakeScript script(L"-write-video -send 5");
    m_line.m_sources.Add(PutSampleGif(m_scratch, "anim.gif"));
    Open();
    ASSERT_TRUE(RunToEnd());
    SelectOnly(0);
    std::wstring input, output;
    // The Media Info dialog blocks the test thread inside Command, so a second thread polls for it
    // for up to 1000 tries 20 ms apart, reads two fields, then posts OK to end it.
    std::thread reader([&] {
        HWND info = nullptr;
        for (int tries = 0; tries < 1000 && !info; ++tries) {
            info = FindOwnWindow(L"Media Info", TitleMatch::Prefix);
            Sleep(20);
        }
        if (!info)
            return;
        wchar_t text[1024] = L"";
        // The first field is checked against the source file and the second against the output
        // file.
        GetDlgItemTextW(info, 1055, text, 1024);
        input = text;
        GetDlgItemTextW(info, 1060, text, 1024);
        output = text;
        PostMessageW(info, WM_COMMAND, IDOK, 0);
    });
    Command(ID_MEDIA_INFO);
    reader.join();
    EXPECT_EQ(m_scratch.File("anim.gif").str(), input);
    EXPECT_EQ(OutFile(L"anim.mp4").str(), output);
}

// A one-frame GIF becomes a one-frame video; its thumbnail is grabbed at its start.
TEST_F(TalvenaDlgCommandsTest, AOneFrameGifGetsAThumbnail)
{
    // Runs on SetModulePaths(StandInModules()) instead of the FakeScript used by the other tests.
    SetModulePaths(StandInModules());
    const CString gif = m_scratch.File("still.gif");
    // The one-frame file comes from the test data folder, copied under a new name into the scratch
    // folder.
    CopyFileW(CString::FromUtf8(SourcePath("converter/app/tests/data/one-frame.gif").c_str()), gif, FALSE);
    m_line.m_sources.Add(gif);
    SeamDlg& dialog = Open();
    Command(IDC_CONVERT);
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsConverting(); }, kRunLimitMs));
    ASSERT_EQ(JOB_COMPLETED, State(0));
    const CConvertListItem* item = dialog.GetItem(0);
    // The lock stays held while the thumbnail's fields are read.
    auto lock = item->LockDisplay();
    EXPECT_TRUE(item->m_outputThumbnail.IsValid());
    // The thumbnail is expected to be 64 by 48 pixels.
    EXPECT_EQ(64, item->m_outputThumbnail.GetWidth());
    EXPECT_EQ(48, item->m_outputThumbnail.GetHeight());
}

} // namespace
