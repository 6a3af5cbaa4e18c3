// The main dialog with its conversion thread: start-up from the command line, a run over the
// rows with their states, rows added meanwhile, stopping during a run and during the prompt,
// and the status setters with their units.
#include <gtest/gtest.h>

#include "AppPaths.h"
#include "ConvertListItem.h"
#include "FileShell.h"
#include "InputLists.h"
#include "MediaConvertThread.h"
#include "JobStates.h"
#include "TalvenaCommandLine.h"
#include "TalvenaDlg.h"
#include "TalvenaRes.h"
#include "SparseGif.h"
#include "TalvenaDlgTestSupport.h"

namespace {

// The limit given to waits on runs that are started by a command here rather than through
// RunToEnd; it is the support header's own dialog limit, so both kinds of wait allow the same
// time.
constexpr DWORD kRunLimitMs = kDialogRunLimitMs;

// Notes the rows the conversion thread reports as done; does what a test asks just before the
// window takes the run's next request for a row.
class CountingDlg : public CTalvenaDlg {
public:
    using CTalvenaDlg::CTalvenaDlg;
    // Each message is seen before the dialog handles it. A done row is noted by the index in
    // wParam. The hook runs before the base class takes WM_ROW_BEGIN, so a test can change the
    // list at the moment the conversion thread waits for its next row.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CONVERT_ROW_DONE)
            m_rowsDone.push_back(static_cast<int>(wParam));
        if (message == WM_ROW_BEGIN && m_beforeRowBegin)
            m_beforeRowBegin();
        return CTalvenaDlg::WindowProc(message, wParam, lParam);
    }
    // Row indexes in the order their done messages came. The same index can appear twice when a
    // removal shifts the rows below it.
    std::vector<int> m_rowsDone;
    // Called on every WM_ROW_BEGIN while it is set. When it is empty, nothing extra happens.
    std::function<void()> m_beforeRowBegin;
};

using TalvenaDlgTest = MainDialogTest<CountingDlg>;

// Four sources are named: a GIF, a missing file, an M3U list and a second GIF. The list holds one
// existing GIF and one missing one. That gives four rows: the named missing file keeps a row with
// its failure text, the list's missing entry gives none, and the list's GIF takes the list's place
// between them.
TEST_F(TalvenaDlgTest, OpensWithTheCommandLinesFilesAndFolder)
{
    const CString list = m_scratch.File("list.m3u");
    CM3uFile m3u;
    m3u.Add(PutSampleGif(m_scratch, "listed.gif"));
    m3u.Add(m_scratch.File("gone.gif"));
    // The list is written before the dialog opens, so it is read during start-up.
    ASSERT_EQ(1, m3u.Save(list));
    m_line.m_sources.Add(PutSampleGif(m_scratch, "first.gif"));
    m_line.m_sources.Add(m_scratch.File("missing.gif"));
    m_line.m_sources.Add(list);
    m_line.m_sources.Add(PutSampleGif(m_scratch, "last.gif"));
    CTalvenaDlg& dialog = Open();

    ASSERT_EQ(4, dialog.m_list.GetItemCount()) << "a named file that is missing says so, a listed one gives no row";
    EXPECT_EQ(CString(L"first.gif"), Cell(0, 1));
    EXPECT_EQ(CString(L"missing.gif"), Cell(1, 1));
    EXPECT_EQ(CString(L"Failed: source file not exists."), Cell(1, 3));
    EXPECT_EQ(CString(L"listed.gif"), Cell(2, 1));
    EXPECT_EQ(CString(L""), Cell(2, 3));
    EXPECT_EQ(CString(L"last.gif"), Cell(3, 1));
    EXPECT_EQ(0, m_line.m_sources.GetSize()) << "the command line's files are taken once";
    EXPECT_EQ(OutFolder(), dialog.m_outputCombo.GetEditText());
    // The first format of the first group, with its first preset.
    ASSERT_NE(nullptr, dialog.m_currentFormat);
    EXPECT_EQ(CString(L"MC_mp4"), dialog.m_currentFormat->m_id);
    EXPECT_EQ(FirstPreset(L"MC_mp4"), dialog.m_currentPreset);
    EXPECT_EQ(CString(L"Video"), dialog.m_formatCombo.GetLBText(0));
    EXPECT_TRUE(m_dialog->GetDlgItem(IDC_CONVERT)->IsWindowVisible());
    EXPECT_FALSE(m_dialog->GetDlgItem(IDC_STOP)->IsWindowVisible());
}

// Four cases. A command-line folder that is not in the history is shown as typed, with nothing
// selected. The recent folder given in capitals matches its history entry, which is shown in the
// history's own spelling and selected as entry 0. With no command-line folder, the most recent
// entry is shown and selected. With no history at all, the My Videos folder is shown and the box
// has no entries, not even the clear entry.
TEST_F(TalvenaDlgTest, TheOutputFolderBoxStartsFromTheCommandLineOrTheRecentFolders)
{
    const CString recent = m_scratch.File("recent");
    ASSERT_TRUE(CreateDirectoryW(recent, nullptr));
    // The recent folder in capitals, to check that a command-line folder matches its history entry
    // regardless of case.
    CString shouted = recent;
    shouted.MakeUpper();
    struct Case {
        CString commandLine;
        bool history;  // the recent folder in it
        CString text;
        int entries;   // the history's and the clear entry
        int selected;
    } const cases[] = {
        {OutFolder(), true, OutFolder(), 2, -1},
        {shouted, true, recent, 2, 0},
        {CString(), true, recent, 2, 0},
        {CString(), false, GetMyVideosFolder(false), 0, -1},
    };
    // Each case builds, creates and destroys its own dialog after setting the history and command
    // line, so nothing carries over from one case to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine.ToUtf8());
        m_settings.m_recentFolders.RemoveAll();
        if (c.history)
            m_settings.m_recentFolders.Add(recent);
        m_line.m_outputFolder = c.commandLine;
        // Made here rather than through Open, so the dialog reads the history and output folder
        // that were just set.
        m_dialog = std::make_unique<CountingDlg>(&m_line);
        ASSERT_TRUE(m_dialog->Create(IDD_TALVENA_DIALOG));
        CHistoryComboBoxEx& box = m_dialog->m_outputCombo;
        EXPECT_EQ(c.text, box.GetEditText());
        EXPECT_EQ(c.entries, box.GetCount());
        EXPECT_EQ(c.selected, box.GetCurSel());
        if (c.entries > 0) {
            // The clear entry always comes last, after the history's folders.
            EXPECT_EQ(CString(L"Clear Recent List"), box.GetItemText(c.entries - 1));
            int icon = -1;
            box.GetItemImages(0, &icon, nullptr);
            EXPECT_GE(icon, 0) << "the folder's own icon";
        }
        m_dialog->DestroyWindow();
        m_dialog.reset();
    }
}

// The first dialog scans without subfolders. Rows come out sorted: a.gif before b.gif, even though
// b was written first. deeper/c.gif is left out, and notes.txt is tried but gives no row. The
// second dialog scans subfolders with the filter c*.gif, which leaves only c.gif.
TEST_F(TalvenaDlgTest, FoldersOnTheCommandLineAreScanned)
{
    std::filesystem::create_directories(m_scratch.Path("gifs") / "deeper");
    PutSampleGif(m_scratch, "gifs/b.gif");
    PutSampleGif(m_scratch, "gifs/a.gif");
    PutSampleGif(m_scratch, "gifs/deeper/c.gif");
    WriteTextFile(m_scratch.Path("gifs") / "notes.txt", "no picture");
    m_line.m_sources.Add(m_scratch.File("gifs"));
    {
        CTalvenaDlg& dialog = Open();
        // Read on the folder scan's thread: the rows come once the window takes them.
        ASSERT_TRUE(PumpUntil([&] { return !dialog.IsScanning(); }));
        ASSERT_EQ(2, dialog.m_list.GetItemCount()) << "every file is tried, the text gives no row";
        EXPECT_EQ(CString(L"a.gif"), Cell(0, 1));
        EXPECT_EQ(CString(L"b.gif"), Cell(1, 1));
        // Destroyed before the second Open, which reads the command line afresh.
        m_dialog->DestroyWindow();
    }
    // The first dialog took the command line's sources, so the folder has to be named again.
    m_line.m_sources.Add(m_scratch.File("gifs"));
    m_line.m_scanSubfolders = 1;
    m_settings.m_folderDefaultFilter = L"c*.gif";
    CTalvenaDlg& dialog = Open();
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsScanning(); }));
    ASSERT_EQ(1, dialog.m_list.GetItemCount());
    EXPECT_EQ(CString(L"c.gif"), Cell(0, 1));
}

// The stored preset is the last one of WEBM, so the format box opens on the WEBM entry, whose text
// begins "WEBM" and a tab. Unchecking auto-close and picking a new format must reach the settings
// by the time the window is destroyed.
TEST_F(TalvenaDlgTest, TheStoredChoicesComeAndGoBack)
{
    m_settings.m_preset = m_catalog.FindFormat(L"MC_webm")->m_presets.back().get();
    m_settings.m_autoClose = 1;
    CTalvenaDlg& dialog = Open();
    EXPECT_EQ(m_settings.m_preset, dialog.m_currentPreset);
    EXPECT_EQ(CString(L"WEBM\t"), dialog.m_formatCombo.GetLBText(dialog.m_formatCombo.GetCurSel()).Left(5));
    EXPECT_EQ(BST_CHECKED, dialog.IsDlgButtonChecked(IDC_CLOSE_WHEN_DONE));

    dialog.CheckDlgButton(IDC_CLOSE_WHEN_DONE, BST_UNCHECKED);
    Command(IDC_CLOSE_WHEN_DONE);
    // Entry 0 is the "Video" heading, so index 1 is the first format, MC_mp4, as the first test
    // shows.
    dialog.m_formatCombo.SetCurSel(1);
    // SetCurSel sends no CBN_SELCHANGE, so the notification the combo box would send is sent by
    // hand.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FORMAT, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(dialog.m_formatCombo.m_hWnd));
    EXPECT_EQ(FirstPreset(L"MC_mp4"), dialog.m_currentPreset);
    m_dialog->DestroyWindow();
    m_dialog.reset();
    // Read after destruction, by which time both choices have been written back.
    EXPECT_EQ(0, m_settings.m_autoClose);
    EXPECT_EQ(FirstPreset(L"MC_mp4"), m_settings.m_preset);
}

TEST_F(TalvenaDlgTest, ARunConvertsEveryRowAndShowsItsState)
{
    FakeScript script(L"-write-video -send 5");
    m_line.m_sources.Add(PutSampleGif(m_scratch, "anim.gif"));
    m_line.m_sources.Add(PutSampleGif(m_scratch, "second.gif"));
    m_line.m_sources.Add(PutSampleGif(m_scratch, "third.gif"));
    CTalvenaDlg& dialog = Open();
    // Deleted after its row exists, so the file is found missing only during the run. Row 1 fails
    // while rows 0 and 2 complete, and all three are reported done in order.
    DeleteFileW(m_scratch.File("second.gif"));  // goes missing after it was added

    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(JOB_COMPLETED, State(0));
    EXPECT_EQ(JOB_SOURCE_MISSING, State(1));
    EXPECT_EQ(JOB_COMPLETED, State(2)) << "a failed row does not end the run";
    EXPECT_EQ((std::vector<int>{0, 1, 2}), m_dialog->m_rowsDone);
    EXPECT_EQ(CString(L"Completed."), Cell(0, 3));
    EXPECT_EQ(CString(L"Failed: source file not exists."), Cell(1, 3));
    EXPECT_EQ(CString(L"anim.mp4"), Cell(0, 2));
    EXPECT_EQ(CString(L"third.mp4"), Cell(2, 2));
    // State image 1 marks a completed row and 3 a failed one.
    EXPECT_EQ(INDEXTOSTATEIMAGEMASK(1), dialog.m_list.GetItemState(0, LVIS_STATEIMAGEMASK));
    EXPECT_EQ(INDEXTOSTATEIMAGEMASK(3), dialog.m_list.GetItemState(1, LVIS_STATEIMAGEMASK));
    EXPECT_TRUE(FileExists(OutFile(L"anim.mp4")));
    // After the run, no row is current.
    EXPECT_EQ(-1, g_nConvertRow.load());
    EXPECT_TRUE(dialog.GetDlgItem(IDC_CONVERT)->IsWindowVisible());
    ASSERT_GE(m_settings.m_recentFolders.GetCount(), 1);
    // The run's output folder is put at the head of the recent folders.
    EXPECT_EQ(OutFolder(), m_settings.m_recentFolders.GetAt(0));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(TalvenaDlgTest, RowsOfFilesThatAreNoSourceArePassedOver)
{
    FakeScript script(L"-write-video -send 5");
    WriteTextFile(m_scratch.Path("notes.gif"), "no picture in here");
    // A GIF whose screen is 65535 x 65535. At one byte a pixel that is 65535 × 65535 =
    // 4,294,836,225 bytes, which the expected text gives as 4096 MB.
    WriteTextFile(m_scratch.Path("screen.gif"), SparseGifText(65535, 65535, 1));
    m_line.m_sources.Add(m_scratch.File("notes.gif"));
    m_line.m_sources.Add(PutSampleGif(m_scratch, "anim.gif"));
    m_settings.m_autoClose = 1;
    CTalvenaDlg& dialog = Open();
    ASSERT_EQ(2, dialog.m_list.GetItemCount());
    // AddFile returns -1 when the file gives no source, yet it still adds a row with the reason,
    // so the count goes from 2 to 4.
    EXPECT_EQ(-1, dialog.AddFile(m_scratch.File("gone.gif"))) << "a row, but no source";
    EXPECT_EQ(-1, dialog.AddFile(m_scratch.File("screen.gif"))) << "a row, but no source";
    ASSERT_EQ(4, dialog.m_list.GetItemCount());

    ASSERT_TRUE(RunToEnd());
    // Only anim.gif, in row 1, reaches the encoder. Rows without a source send no done message.
    EXPECT_EQ((std::vector<int>{1}), m_dialog->m_rowsDone);
    EXPECT_EQ(CString(L"Failed: source file not supported."), Cell(0, 3));
    EXPECT_EQ(INDEXTOSTATEIMAGEMASK(3), dialog.m_list.GetItemState(0, LVIS_STATEIMAGEMASK));
    EXPECT_EQ(CString(L"Failed: source file not exists."), Cell(2, 3));
    // A GIF the image library will not hold says why, in the library's words.
    EXPECT_EQ(CString(L"Failed: Image too large: 65535 x 65535 pixels at 8 bits need 4096 MB, "
                      L"more than the 256 MB allowed"),
              Cell(3, 3));
    EXPECT_EQ(INDEXTOSTATEIMAGEMASK(3), dialog.m_list.GetItemState(3, LVIS_STATEIMAGEMASK));
    EXPECT_EQ(JOB_COMPLETED, State(1));
    EXPECT_EQ(1, dialog.GetExitCode()) << "closed by itself with rows left unconverted";
}

TEST_F(TalvenaDlgTest, AMissingEncoderFailsEveryRowAndTheRunGoesOn)
{
    CModulePaths modules = StandInModules();
    // A path under the scratch folder where this test put no encoder, so both rows fail with the
    // folder named, and both are still reported done.
    modules.m_encoder = m_scratch.File("Modules\\Tollwick.exe");
    SetModulePaths(modules);
    m_line.m_sources.Add(PutSampleGif(m_scratch, "anim.gif"));
    m_line.m_sources.Add(PutSampleGif(m_scratch, "second.gif"));
    Open();
    ASSERT_TRUE(RunToEnd());
    // Each row names the program and where it was looked for.
    for (int row : {0, 1}) {
        EXPECT_EQ(JOB_PROGRAM_MISSING, State(row));
        EXPECT_EQ(L"Failed: can't find the encoder Tollwick.exe in " + m_scratch.File("Modules") + L".", Cell(row, 3));
    }
    EXPECT_EQ((std::vector<int>{0, 1}), m_dialog->m_rowsDone);
    EXPECT_TRUE(Leftovers().empty());
}

// With output beside the sources, an empty output box does not stop the run, the video is written
// next to the GIF, and no folder is added to the history.
TEST_F(TalvenaDlgTest, BesideTheSourcesNoOutputFolderIsNeeded)
{
    FakeScript script(L"-write-video -send 5");
    m_settings.m_sameAsInput = 1;
    m_line.m_sources.Add(PutSampleGif(m_scratch, "anim.gif"));
    CTalvenaDlg& dialog = Open();
    dialog.m_outputCombo.SetEditText(L"");
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(JOB_COMPLETED, State(0));
    EXPECT_TRUE(FileExists(m_scratch.File("anim.mp4")));
    EXPECT_EQ(0, m_settings.m_recentFolders.GetCount());
}

TEST_F(TalvenaDlgTest, RowsAddedDuringTheRunAreConvertedToo)
{
    // The sleep keeps row 0 busy long enough for a file to be added while the run goes on.
    FakeScript script(L"-sleep 1500 -write-video -send 5");
    m_line.m_sources.Add(PutSampleGif(m_scratch, "anim.gif"));
    CTalvenaDlg& dialog = Open();
    Command(IDC_CONVERT);
    // Convert must return with the run still going, so the AddFile below surely happens mid-run.
    ASSERT_TRUE(dialog.IsConverting());
    dialog.AddFile(PutSampleGif(m_scratch, "later.gif"));
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsConverting(); }, kRunLimitMs));
    EXPECT_EQ(JOB_COMPLETED, State(0));
    EXPECT_EQ(JOB_COMPLETED, State(1));
}

// Rows x, a, b and c. Once x (row 0) and a (row 1) are done, x is removed and a, b and c become
// rows 0, 1 and 2. The next row begun must be b at index 1, not c at 2. That gives done indexes 0,
// 1, 1, 2.
TEST_F(TalvenaDlgTest, ARowRemovedAboveWhileTheRunGoesOnSkipsNoRow)
{
    FakeScript script(L"-write-video -send 5");
    for (const char* name : {"x.gif", "a.gif", "b.gif", "c.gif"})
        m_line.m_sources.Add(PutSampleGif(m_scratch, name));
    CountingDlg& dialog = Open();
    // The run has done x and a and asks the window for the next row; the window, busy, takes
    // the user's removal of x first.
    dialog.m_beforeRowBegin = [&] {
        // Called on every row request. Only the request after two rows are done acts, and it
        // clears itself so the removal happens once.
        if (dialog.m_rowsDone.size() != 2)
            return;
        dialog.m_beforeRowBegin = nullptr;
        dialog.RemoveRow(0);
    };
    ASSERT_TRUE(RunToEnd());

    ASSERT_EQ(3, Rows());
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(JOB_COMPLETED, State(row)) << Cell(row, 1).ToUtf8();
        EXPECT_EQ(CString(L"Completed."), Cell(row, 3)) << Cell(row, 1).ToUtf8();
    }
    EXPECT_EQ(CString(L"b.mp4"), Cell(1, 2));
    EXPECT_EQ(CString(L"c.mp4"), Cell(2, 2));
    EXPECT_EQ((std::vector<int>{0, 1, 1, 2}), m_dialog->m_rowsDone);
}

// With no rows, Convert starts no run.
TEST_F(TalvenaDlgTest, AnEmptyListStartsNothing)
{
    CTalvenaDlg& dialog = Open();
    Command(IDC_CONVERT);
    EXPECT_FALSE(dialog.IsConverting());
}

TEST_F(TalvenaDlgTest, StopEndsTheRunAndLeavesTheRowsAfter)
{
    // The script writes output and keeps reporting progress for 30 seconds, so row 0 is still
    // converting when Stop comes.
    FakeScript script(L"-write-output 300 -progress-for 30000");
    m_line.m_sources.Add(PutSampleGif(m_scratch, "anim.gif"));
    m_line.m_sources.Add(PutSampleGif(m_scratch, "second.gif"));
    CTalvenaDlg& dialog = Open();
    Command(IDC_CONVERT);
    // Waits until progress has reached row 0, so Stop lands mid-conversion rather than before the
    // encoder starts.
    ASSERT_TRUE(PumpUntil(
        [&] {
            const CConvertListItem* item = dialog.GetItem(0);
            return item && item->m_progress.m_time > 0;
        },
        kRunLimitMs));
    EXPECT_EQ(CString(L"Converting..."), Cell(0, 3));
    EXPECT_TRUE(dialog.GetDlgItem(IDC_STOP)->IsWindowVisible());

    Command(IDC_STOP);
    EXPECT_FALSE(dialog.IsConverting()) << "Stop returns once the thread has ended";
    EXPECT_EQ(JOB_CANCELED, State(0));
    EXPECT_EQ(CString(L"Canceled."), Cell(0, 3));
    for (auto text : {CConvertListItem::TEXT_SIZE, CConvertListItem::TEXT_DURATION})
        EXPECT_TRUE(dialog.GetItem(0)->GetOutputText(text).IsEmpty()) << "nothing of the removed partial output";
    // A row the run never reached keeps state 0 and an empty status.
    EXPECT_EQ(0, State(1));
    EXPECT_TRUE(Cell(1, 3).IsEmpty());
    EXPECT_EQ(CString(L"Stop"), dialog.GetDlgItem(IDC_STOP)->GetWindowText());
    EXPECT_FALSE(FileExists(OutFile(L"anim.mp4")));
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_EQ(1, dialog.StopConversion()) << "nothing runs any more";
}

TEST_F(TalvenaDlgTest, StopWhileThePromptIsShownEndsIt)
{
    FakeScript script(L"-write-video -send 5");
    WriteTextFile(m_scratch.Path("out") / "anim.mp4", "old");
    m_line.m_sources.Add(PutSampleGif(m_scratch, "anim.gif"));
    m_line.m_sources.Add(PutSampleGif(m_scratch, "second.gif"));
    CTalvenaDlg& dialog = Open();
    Command(IDC_CONVERT);
    // The prompt appears because an older anim.mp4 is already in the output folder. It is found by
    // the start of its title.
    ASSERT_TRUE(PumpUntil([] { return FindOwnWindow(L"Rename, Overwrite, or Cancel?", TitleMatch::Prefix) != nullptr; }, 30000));

    Command(IDC_STOP);
    EXPECT_FALSE(dialog.IsConverting());
    EXPECT_EQ(nullptr, FindOwnWindow(L"Rename, Overwrite, or Cancel?", TitleMatch::Prefix));
    EXPECT_EQ(JOB_CANCELED, State(0));
    EXPECT_EQ(0, State(1));
    // Stop during the prompt leaves the old file as it was and writes no renamed copy.
    EXPECT_EQ("old", ReadFileText(OutFile(L"anim.mp4")));
    EXPECT_FALSE(FileExists(OutFile(L"anim (1).mp4")));
}

TEST_F(TalvenaDlgTest, SettersWriteTheCurrentRowInItsUnits)
{
    m_line.m_sources.Add(PutSampleGif(m_scratch, "anim.gif"));
    CTalvenaDlg& dialog = Open();
    CConvertListItem* item = dialog.GetItem(0);
    ASSERT_NE(nullptr, item);

    // The setters write to the row this global names; at -1 they change nothing, as the checks
    // below show.
    g_nConvertRow = -1;
    dialog.SetStatusText(L"nowhere");
    dialog.SetTimes(-1, 90000000);
    EXPECT_TRUE(Cell(0, 3).IsEmpty());
    EXPECT_TRUE(item->GetOutputText(CConvertListItem::TEXT_DURATION).IsEmpty());

    g_nConvertRow = 0;
    dialog.SetStatusText(L"Converting...");
    dialog.SetOutputText(L"anim.mp4");
    // Times are in microseconds: 90,000,000 µs is 90 seconds, shown as "1:30".
    dialog.SetTimes(5000000, 90000000);  // microseconds
    // The second size is in bytes: 2048 × 1024 = 2 MiB, shown through FormatKilobytes.
    dialog.SetSizes(7814, 2048 * 1024);
    dialog.SetStateImage(2);
    EXPECT_EQ(CString(L"Converting..."), Cell(0, 3));
    EXPECT_EQ(CString(L"anim.mp4"), Cell(0, 2));
    EXPECT_EQ(CString(L"1:30"), item->GetOutputText(CConvertListItem::TEXT_DURATION));
    EXPECT_EQ(FormatKilobytes(2048 * 1024), item->GetOutputText(CConvertListItem::TEXT_SIZE));
    EXPECT_EQ(INDEXTOSTATEIMAGEMASK(2), dialog.m_list.GetItemState(0, LVIS_STATEIMAGEMASK));

    dialog.SetTimes(-1, -1);
    dialog.SetSizes(-1, -1);
    EXPECT_TRUE(item->GetOutputText(CConvertListItem::TEXT_DURATION).IsEmpty()) << "-1 is no value: the text goes";
    EXPECT_TRUE(item->GetOutputText(CConvertListItem::TEXT_SIZE).IsEmpty());
    // Reset so that later code does not see row 0 as current.
    g_nConvertRow = -1;
}

// A copy-data message with the encoder's id is handled and answers -1 when its context names no
// run. Any other id answers 0, so it never reaches the runs.
TEST_F(TalvenaDlgTest, OnlyEncoderMessagesReachTheRuns)
{
    CTalvenaDlg& dialog = Open();
    CEncoderMessage message{};
    message.m_context = 0x7FFFFFF0;  // names no run
    message.m_kind = ENCODER_MESSAGE_PROGRESS;
    COPYDATASTRUCT data{kEncoderMessageId, kEncoderMessageSize, &message};
    EXPECT_EQ(-1, dialog.SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)));
    // An id other than the encoder's.
    data.dwData = 7;
    EXPECT_EQ(0, dialog.SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)));
}

TEST_F(TalvenaDlgTest, SharedResourcesAreMade)
{
    // "\Modules\Tollwick.exe" is 1 + 7 + 1 + 12 = 21 characters, and "\Modules\Presets" is 16.
    EXPECT_EQ(CString(L"\\Modules\\Tollwick.exe"), m_paths.GetEncoderPath().Right(21));
    EXPECT_EQ(CString(L"\\Modules\\Harrowin.exe"), m_paths.GetProbePath().Right(21));
    EXPECT_EQ(CString(L"\\Modules\\Presets"), m_paths.GetPresetsFolder().Right(16));
    for (HCURSOR cursor : m_paths.m_cursors)
        EXPECT_NE(nullptr, cursor);
    EXPECT_EQ(2, m_paths.m_images12.GetImageCount());
    EXPECT_EQ(2, m_paths.m_images16.GetImageCount());
    EXPECT_EQ(2, m_paths.m_images32.GetImageCount());
    EXPECT_NE(nullptr, m_paths.GetList(CSysImageList::SMALL_ICONS));
    Open();
    LOGFONTW normal{}, bold{}, large{}, huge{};
    m_paths.m_fontNormal.GetLogFont(&normal);
    m_paths.m_fontBold.GetLogFont(&bold);
    m_paths.m_fontLargeBold.GetLogFont(&large);
    m_paths.m_fontHugeLight.GetLogFont(&huge);
    EXPECT_EQ(FW_BOLD, bold.lfWeight);
    // A normal height of -12, for example, gives -12 + (-4) = -16. Integer division truncates
    // toward zero.
    EXPECT_EQ(normal.lfHeight + normal.lfHeight / 3, large.lfHeight);
    EXPECT_EQ(normal.lfHeight * 2, huge.lfHeight);
    EXPECT_EQ(FW_THIN, huge.lfWeight);
}

} // namespace
