/*
 * Drives the playlist view and the play view together in a host window: tests queue jobs or send
 * drops, pump messages until the list's worker thread is gone, and then inspect the items, the
 * canvas and the files on disk. The fixture builds both views over a scratch folder and writes
 * GIFs, text files and playlist files into it. Its temp subfolder receives the thumbnail files the
 * viewer writes. Paths enter through QueueAddPath, OpenPath, ReplaceWithPaths or a drop message.
 * StartQueue runs the queued jobs on a thread, m_pQueueThread is cleared when that thread ends,
 * and the canvas plays the chosen item.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <shlobj.h>

#include "AnimationWnd.h"
#include "FrameSchedule.h"
#include "PlayView.h"
#include "PlaylistItem.h"
#include "PlaylistView.h"
#include "Settings.h"
#include "ViewerFiles.h"
#include "ViewerGlobals.h"
#include "ViewerGuiSupport.h"

namespace {

// The playlist view and the play view side by side in a test window, as the frame holds them.
class PlaylistQueueTest : public ScratchFolderTest {
protected:
    // Tests change fields such as AllowDuplicates between queue runs, and the views follow the new
    // value on the next run, so this object is what the views read.
    CSettingsValues m_settings;
    // Parent window for both views; Make(400, 300) in SetUp sizes it to hold them side by side.
    CTestHost m_host;
    // TearDown destroys a view only while its pointer is non-null; tests that destroy the list
    // themselves set it to nullptr so TearDown does not touch a dead window.
    CPlaylistView* m_list = nullptr;
    CPlayView* m_play = nullptr;

    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        // The viewer writes its thumbnail files under the scratch folder, where the thumbnail test
        // looks for them and checks that they are removed.
        m_settings.TempFolder = Path("temp");
        // Keeps the list from starting with a previously saved playlist, so item counts start at
        // zero.
        m_settings.LoadLastPlaylist = 0;
        ASSERT_TRUE(m_host.Make(400, 300));
        m_play = new CPlayView;
        // The play view takes the left half (0 to 200) of the 400 by 300 host, and the list takes
        // the right half (200 to 400).
        ASSERT_TRUE(m_play->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 300), &m_host, 0xE900));
        m_list = new CPlaylistView;
        ASSERT_TRUE(m_list->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(200, 0, 400, 300), &m_host, 0xE901));
        m_play->ResizeCanvas();
    }
    void TearDown() override
    {
        if (m_list)
            m_list->DestroyWindow();
        if (m_play)
            m_play->DestroyWindow();
        ScratchFolderTest::TearDown();
    }
    void Gif(const std::string& name, int frames = 2, uint32_t delay = 10)
    {
        // Creates the parent folders first so that names like "sub/c.gif" work; each GIF is 16 by
        // 12 with the given number of frames, each delayed by delay hundredths of a second, so a
        // delay of 20 gives 200 ms frames.
        std::filesystem::create_directories((m_folder / name).parent_path());
        ASSERT_TRUE(WriteTestGif(Path(name), 16, 12, ColourFrames(frames, delay)));
    }
    // Writes raw text, for files that are not pictures and for playlist files; the folder must
    // already exist.
    void Text(const std::string& name, const std::string& text) { std::ofstream(m_folder / name) << text; }
    // 40 GIFs in "many", of which the second to the fifth are large: a scan of it is still under
    // way for a while after its first item has come in, however fast the others are read.
    void SlowFolder()
    {
        // large.gif sits outside "many"; entries 01 to 04 are hard links to it, so the four large
        // entries share one file on disk.
        ASSERT_TRUE(WriteTestGif(Path("large.gif"), 3000, 3000, ColourFrames(1, 10)));
        for (int i = 0; i < 40; i++) {
            char name[32];
            // Two-digit names (00 to 39) sort in number order, so 01 to 04 come right after the
            // first item.
            snprintf(name, sizeof name, "many/%02d.gif", i);
            if (i >= 1 && i <= 4)
                ASSERT_TRUE(::CreateHardLinkW(Path(name), Path("large.gif"), nullptr));
            else
                Gif(name);
        }
    }
    bool RunQueue(DWORD ms = 20000)
    {
        // Starts the queue only when no thread is already running, so a test may call StartQueue
        // itself first. A nonzero StartQueue (1 when no job waits) makes this return false.
        // Otherwise it pumps messages until the thread pointer is cleared or ms pass.
        if (!m_list->m_pQueueThread && m_list->StartQueue() != 0)
            return false;
        return PumpUntil([&] { return m_list->m_pQueueThread == nullptr; }, ms);
    }
    std::vector<CString> Names()
    {
        std::vector<CString> names;
        for (int i = 0; i < m_list->GetItemCount(); i++)
            names.push_back(ViewerFiles::FileNamePart(m_list->GetItem(i)->m_strPath));
        return names;
    }
    CAnimationWnd& Canvas() { return m_play->m_canvas; }
    bool WaitUntilPlayedOut(DWORD ms = 15000)
    {
        // All three must hold together: the play thread has ended, the queue thread is gone, and
        // the canvas is no longer playing.
        return PumpUntil([&] { return !Canvas().HasPlayThread() && m_list->m_pQueueThread == nullptr &&
                                      Canvas().GetPlayState() != PLAY_PLAYING; }, ms);
    }
};

TEST_F(PlaylistQueueTest, AFolderBecomesItemsInNameOrderWithPlaylistsExpanded)
{
    Gif("b.gif");
    Gif("a.gif");
    Gif("sub/c.gif");
    Gif("x.gif");
    Text("notes.txt", "not a picture");
    Text("broken.gif", "not a picture either");
    Text("list.m3u", "#EXTM3U\nx.gif\n");
    // PATH_DETECT on the folder, with pattern "*" and 1 for subfolders: the text file and the GIF
    // that is only text are left out, and the m3u is opened as a playlist.
    m_list->QueueAddPath(CQueueJob::PATH_DETECT, Folder(), L"*", 1);
    ASSERT_TRUE(RunQueue());
    // The root GIFs come first in name order (a, b, x), then sub/c.gif, then the x.gif listed in
    // list.m3u.
    EXPECT_EQ(Names(), (std::vector<CString>{L"a.gif", L"b.gif", L"x.gif", L"c.gif", L"x.gif"}));
    // The item that came from the list got its information from the queue too.
    EXPECT_EQ(m_list->GetItem(2)->State, ITEM_READY);
    // Gif() defaults to two frames, so 2 here means the file itself was read.
    EXPECT_EQ(m_list->GetItem(2)->FrameCount, 2);
    // The run took every queued job off m_jobs.
    EXPECT_TRUE(m_list->m_jobs.IsEmpty());
}

TEST_F(PlaylistQueueTest, PatternAndSubfolderChoicesAreFollowed)
{
    Gif("a.gif");
    Gif("sub/c.gif");
    Text("list.m3u", "a.gif\n");
    // PATH_FOLDER with "*.gif" and 0: sub/c.gif is not reached and list.m3u does not match the
    // pattern, which leaves only a.gif.
    m_list->QueueAddPath(CQueueJob::PATH_FOLDER, Folder(), L"*.gif", 0);
    ASSERT_TRUE(RunQueue());
    EXPECT_EQ(Names(), (std::vector<CString>{L"a.gif"}));
}

TEST_F(PlaylistQueueTest, PathTypesAreDetected)
{
    Gif("a.gif");
    Text("l.PLS", "[playlist]\nNumberOfEntries=1\nFile1=a.gif\n");
    struct Case {
        CString path;
        int type;
    } cases[] = {{Folder(), CQueueJob::PATH_FOLDER}, {Path("l.PLS"), CQueueJob::PATH_PLAYLIST}, {Path("a.gif"), CQueueJob::PATH_GIF}};
    for (const Case& c : cases) {
        CQueueJob job(CQueueJob::ADD_PATH);
        job.m_strPath = c.path;
        // The pattern matches nothing, so the folder case adds no items, yet its type is still
        // recorded.
        job.m_strPattern = L"*.nothing";
        // Called directly on this thread with no queue thread running; each case is checked
        // through m_nPathType.
        m_list->ProcessJob(&job);
        EXPECT_EQ(job.m_nPathType, c.type) << c.path.ToUtf8();
    }
    CQueueJob empty(CQueueJob::ADD_PATH);
    // ADD_PATH with no path gives -1, LOAD_ITEM with no item gives -1, and an unknown job type
    // such as 7 gives 1.
    EXPECT_EQ(m_list->ProcessJob(&empty), -1);
    CQueueJob noItem(CQueueJob::LOAD_ITEM);
    EXPECT_EQ(m_list->ProcessJob(&noItem), -1);
    CQueueJob other(7);
    EXPECT_EQ(m_list->ProcessJob(&other), 1);
    // The playlist case and the GIF case both added a.gif; they are cleared here.
    m_list->RemoveAllItems();
}

TEST_F(PlaylistQueueTest, DuplicatesAreRefusedWhenNotAllowed)
{
    Gif("a.gif");
    // With duplicates refused, the upper-cased path of the same file counts as the same item, so
    // the comparison ignores case.
    m_settings.AllowDuplicates = 0;
    CString upper = Path("a.gif");
    upper.MakeUpper();
    m_list->QueueAddPath(CQueueJob::PATH_GIF, Path("a.gif"), L"", 0);
    m_list->QueueAddPath(CQueueJob::PATH_GIF, upper, L"", 0);
    ASSERT_TRUE(RunQueue());
    EXPECT_EQ(m_list->GetItemCount(), 1);
    m_settings.AllowDuplicates = 1;
    // The setting is read when the job runs: after it is switched to 1, the same path is added
    // again.
    m_list->QueueAddPath(CQueueJob::PATH_GIF, upper, L"", 0);
    ASSERT_TRUE(RunQueue());
    EXPECT_EQ(m_list->GetItemCount(), 2);
    // A missing file the user named stays, saying so; one a folder scan met would be skipped.
    EXPECT_EQ(m_list->AddFile(Path("missing.gif"), false), -1);
    // Returns the new item's index, 2, which follows the two a.gif items.
    EXPECT_EQ(m_list->AddFile(Path("missing.gif"), true), 2);
    EXPECT_EQ(m_list->GetItem(2)->m_nProblem, PROBLEM_MISSING);
}

TEST_F(PlaylistQueueTest, StoppingWaitsForAFolderScanToFinish)
{
    SlowFolder();
    Gif("last.gif");
    // The folder job comes first and last.gif is queued as a separate job behind it.
    m_list->QueueAddPath(CQueueJob::PATH_FOLDER, Path("many"), L"*", 0);
    m_list->QueueAddPath(CQueueJob::PATH_GIF, Path("last.gif"), L"", 0);
    ASSERT_EQ(m_list->StartQueue(), 0);
    // The first item has arrived, but the large files keep the scan running, so StopQueue arrives
    // in the middle of the folder job.
    ASSERT_TRUE(PumpUntil([&] { return m_list->GetItemCount() > 0; }));
    // Without true, StopQueue waits for the running folder job to end, returns 0, and leaves the
    // later job queued.
    EXPECT_EQ(m_list->StopQueue(), 0);
    EXPECT_EQ(m_list->m_pQueueThread, nullptr);
    EXPECT_EQ(m_list->GetItemCount(), 40);   // the started scan ran to its end, the next job did not run
    // A second stop with no thread running also returns 0.
    EXPECT_EQ(m_list->StopQueue(), 0);
    // The last.gif job survived the stop; RunQueue then sees the thread already running and only
    // pumps.
    EXPECT_EQ(m_list->StartQueue(), 0);
    ASSERT_TRUE(RunQueue());
    EXPECT_EQ(m_list->GetItemCount(), 41);
    EXPECT_EQ(m_list->StartQueue(), 1);   // nothing left to do
}

TEST_F(PlaylistQueueTest, ClearingThePlaylistCutsAFolderScanShort)
{
    SlowFolder();
    m_list->QueueAddPath(CQueueJob::PATH_FOLDER, Path("many"), L"*", 0);
    ASSERT_EQ(m_list->StartQueue(), 0);
    ASSERT_TRUE(PumpUntil([&] { return m_list->GetItemCount() > 0; }));
    // With true, the running scan is cut short; the thread is gone on return and fewer than the 40
    // files were added.
    EXPECT_EQ(m_list->StopQueue(true), 0);
    EXPECT_EQ(m_list->m_pQueueThread, nullptr);
    EXPECT_LT(m_list->GetItemCount(), 40) << "the scan ran to its end";
}

TEST_F(PlaylistQueueTest, TheFirstItemPlaysWithItsOwnDelaysAndThePlayDoneMessageArrives)
{
    // Four frames with a delay of 20, that is 200 ms each.
    Gif("a.gif", 4, 20);
    ASSERT_EQ(m_list->OpenPath(Path("a.gif")), 0);
    CFrameSchedule schedule;
    bool played = false;
    ASSERT_TRUE(PumpUntil([&] {
        const bool playing = Canvas().GetPlayState() == PLAY_PLAYING;
        // Records the frame index seen on each pump while playing, and -1 otherwise, for Kept to
        // judge the timing.
        schedule.Look(playing ? Canvas().GetFrameIndex() : -1);
        // The wait ends only after playing has been seen at least once, so a finished state from
        // before the play starts cannot end it.
        played = played || playing;
        return played && Canvas().GetPlayState() == PLAY_FINISHED && !Canvas().HasPlayThread();
    }, 15000));
    // Frames of 200 ms; the play loop itself allows a frame 100 ms before it starts its timeline anew.
    EXPECT_TRUE(schedule.Kept(3, 200, 20, 400));
    // The canvas holds the list's own item object, and that item is the current one at index 0.
    EXPECT_EQ(Canvas().GetItem(), m_list->GetItem(0));
    EXPECT_EQ(m_list->GetCurrentIndex(), 0);
}

TEST_F(PlaylistQueueTest, AutoAdvancePlaysTheNextItemAndRepeatAllWraps)
{
    Gif("a.gif", 1, 10);
    Gif("b.gif", 1, 10);
    CStringArray paths;
    paths.Add(Path("a.gif"));
    paths.Add(Path("b.gif"));
    // true makes the replaced list play; reaching index 1 shows that the one-frame a.gif ended and
    // AutoAdvance, which defaults to 1, moved on.
    ASSERT_EQ(m_list->ReplaceWithPaths(paths, true), 0);
    ASSERT_TRUE(PumpUntil([&] { return m_list->GetCurrentIndex() == 1; }));
    ASSERT_TRUE(WaitUntilPlayedOut());
    EXPECT_EQ(Canvas().GetPlayState(), PLAY_FINISHED);
    // Repeat defaults to 0, so after b.gif the play finishes and the index stays on the last item.
    EXPECT_EQ(m_list->GetCurrentIndex(), 1);
    bool last = false;
    // From the last item, stepping forward without wrapping gives null and sets last; with true it
    // wraps to item 0.
    EXPECT_EQ(m_list->GetNextItem(false, &last), nullptr);
    EXPECT_TRUE(last);
    EXPECT_EQ(m_list->GetNextItem(true, &last), m_list->GetItem(0));
    bool first = false;
    // From index 1, stepping back gives item 0 and sets first.
    EXPECT_EQ(m_list->GetPrevItem(false, &first), m_list->GetItem(0));
    EXPECT_TRUE(first);
}

TEST_F(PlaylistQueueTest, EntriesThatCannotPlaySayWhyAndTheNextOnesFollow)
{
    Gif("b.gif");
    Gif("c.gif");
    // The m3u names a missing file before b.gif; notes.gif is text under a GIF name.
    Text("list.m3u", "missing.gif\nb.gif\n");
    Text("notes.gif", "not a picture");
    CStringArray paths;
    paths.Add(Path("list.m3u"));
    paths.Add(Path("notes.gif"));
    paths.Add(Path("c.gif"));
    ASSERT_EQ(m_list->ReplaceWithPaths(paths, true), 0);
    ASSERT_TRUE(RunQueue());
    // The m3u entries take its place in order, ahead of notes.gif and c.gif, and the items with
    // problems stay in the list.
    EXPECT_EQ(Names(), (std::vector<CString>{L"missing.gif", L"b.gif", L"notes.gif", L"c.gif"}));
    EXPECT_EQ(m_list->GetItem(0)->m_nProblem, PROBLEM_MISSING);
    EXPECT_EQ(m_list->GetItem(2)->m_nProblem, PROBLEM_NOT_GIF);
    // The first entry plays by telling what is wrong, then each item follows in turn.
    std::vector<int> current;
    ASSERT_TRUE(PumpUntil([&] {
        int index = m_list->GetCurrentIndex();
        // Records an index only when it changes, so the sequence shows that every item got its
        // turn in order with none skipped.
        if (index >= 0 && (current.empty() || current.back() != index))
            current.push_back(index);
        // Ends when the last item, c.gif, has finished and its play thread is gone.
        return index == 3 && !Canvas().HasPlayThread() && Canvas().GetPlayState() == PLAY_FINISHED;
    }, 20000));
    EXPECT_EQ(current, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(PlaylistQueueTest, StoppingPlaybackWaitsForThePlayDoneMessage)
{
    Gif("a.gif", 3, 100);
    ASSERT_EQ(m_list->OpenPath(Path("a.gif")), 0);
    ASSERT_TRUE(PumpUntil([&] { return Canvas().GetPlayState() == PLAY_PLAYING; }));
    // The checks that follow run without pumping, so StopPlayback itself returns with the play
    // thread gone and the state stopped.
    m_play->StopPlayback(STOP_STOP);
    EXPECT_FALSE(Canvas().HasPlayThread());
    EXPECT_EQ(Canvas().GetPlayState(), PLAY_STOPPED);
    // CloseItem then leaves the canvas with no item.
    m_play->CloseItem();
    EXPECT_EQ(Canvas().GetItem(), nullptr);
}

TEST_F(PlaylistQueueTest, AnEmptiedPlaylistDeletesOnlyThumbnailFilesTheViewerWrote)
{
    Gif("a.gif");
    std::filesystem::create_directories(m_folder / "temp");
    // A user file in the temp root, named in the same form as the viewer's files; it must survive
    // the cleanup.
    Text("temp/00000001", "the user's own, named like the viewer's");
    Text("mine.jpg", "the user's own picture");
    // Two items for the same a.gif; only the second names a thumbnail file, which is the user's
    // mine.jpg.
    Text("list.playlist",
         "<Playlists><Playlist>"
         "<Item><File>" + Path("a.gif").ToUtf8() + "</File></Item>"
         "<Item><File>" + Path("a.gif").ToUtf8() + "</File><ThumbnailFile>" + Path("mine.jpg").ToUtf8() +
             "</ThumbnailFile></Item>"
         "</Playlist></Playlists>");
    m_list->QueueAddPath(CQueueJob::PATH_PLAYLIST, Path("list.playlist"), L"", 0);
    ASSERT_TRUE(RunQueue());
    ASSERT_EQ(m_list->GetItemCount(), 2);
    // Saved with thumbnail files: the first item gets one of the viewer's, the second keeps the user's.
    ASSERT_EQ(m_list->SavePlaylist(Path("saved.playlist"), 1, 0, false), 2);
    const CString written = m_list->GetItem(0)->ThumbnailFile;
    // The file the viewer wrote lands in a subfolder of TempFolder, under the names shown here.
    EXPECT_EQ(written, ViewerFiles::JoinPath(Path("temp\\Thumbs.00000"), L"00000000"));
    EXPECT_EQ(m_list->GetItem(1)->ThumbnailFile, Path("mine.jpg"));
    ASSERT_TRUE(ViewerFiles::FileExists(written));

    // Emptying the list deletes the thumbnail file the viewer wrote and its now empty subfolder,
    // but not the look-alike file in the temp root or the user's mine.jpg.
    m_list->RemoveAllItems();
    EXPECT_EQ(m_list->GetItemCount(), 0);
    EXPECT_FALSE(ViewerFiles::FileExists(written));
    EXPECT_FALSE(ViewerFiles::PathExists(ViewerFiles::FolderPart(written))) << "the folder it made for it, empty now";
    EXPECT_TRUE(ViewerFiles::FileExists(Path("temp/00000001")));
    EXPECT_TRUE(ViewerFiles::FileExists(Path("mine.jpg")));
}

// A drop handle as the shell hands it over, for the given paths.
HDROP MakeDrop(const std::vector<CString>& paths)
{
    // One wide character per path for its terminator, plus one for the empty string that ends the
    // list.
    size_t chars = 1;
    for (const CString& p : paths)
        chars += size_t(p.GetLength()) + 1;
    // GHND zero-fills the block, so the final terminator is already in place.
    HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    // pFiles is the offset from the header's start to the first name, which follows the header
    // directly.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    auto* text = reinterpret_cast<wchar_t*>(drop + 1);
    for (const CString& p : paths) {
        // wcscpy writes each name's terminator, and the next name starts after it.
        wcscpy(text, p);
        text += p.GetLength() + 1;
    }
    ::GlobalUnlock(memory);
    // The handle is passed on with the message and is not freed here.
    return static_cast<HDROP>(memory);
}

TEST_F(PlaylistQueueTest, DroppedFilesAndFoldersReplaceThePlaylistAndPlay)
{
    // old.gif is in the list before the drop, so its absence afterwards shows that the drop
    // replaced the list.
    Gif("old.gif");
    Gif("drop/a.gif", 2, 10);
    Gif("drop/inner/b.gif");
    Gif("c.gif");
    m_list->QueueAddPath(CQueueJob::PATH_GIF, Path("old.gif"), L"", 0);
    ASSERT_TRUE(RunQueue());
    // The frame forwards a drop: the playlist is replaced and its first item plays.
    m_list->SendMessage(WM_DROP_FORWARDED, reinterpret_cast<WPARAM>(MakeDrop({Path("drop"), Path("c.gif")})), 0);
    ASSERT_TRUE(PumpUntil([&] { return m_list->m_pQueueThread == nullptr && Canvas().GetItem() != nullptr; }));
    EXPECT_EQ(Names(), (std::vector<CString>{L"a.gif", L"b.gif", L"c.gif"}));
    EXPECT_EQ(Canvas().GetItem(), m_list->GetItem(0));
    // Waits for playback and the queue to end before TearDown destroys the views.
    ASSERT_TRUE(WaitUntilPlayedOut());
}

TEST_F(PlaylistQueueTest, ADropOnTheListAppendsUnlessTheQueueIsBusy)
{
    Gif("a.gif");
    Gif("b.gif");
    m_list->QueueAddPath(CQueueJob::PATH_GIF, Path("a.gif"), L"", 0);
    ASSERT_TRUE(RunQueue());
    // A drop made directly on the list appends b.gif after a.gif.
    m_list->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({Path("b.gif")})), 0);
    ASSERT_TRUE(PumpUntil([&] { return m_list->m_pQueueThread == nullptr && m_list->GetItemCount() == 2; }));
    EXPECT_EQ(Canvas().GetItem(), nullptr);   // appending plays nothing
    // While the queue runs, a drop is let go of unread.
    for (int i = 0; i < 20; i++)
        m_list->QueueAddPath(CQueueJob::PATH_GIF, Path("a.gif"), L"", 0);
    ASSERT_EQ(m_list->StartQueue(), 0);
    m_list->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({Path("b.gif")})), 0);
    ASSERT_TRUE(RunQueue());
    // 2 + 20 = 22: the drop made while the queue ran added nothing.
    EXPECT_EQ(m_list->GetItemCount(), 22);
}

TEST_F(PlaylistQueueTest, ClosingTheViewWhileAnItemLoadsLetsGoOfIt)
{
    // Forty frames keep the load going when the list view is destroyed.
    Gif("big.gif", 40, 10);
    ASSERT_EQ(m_list->OpenPath(Path("big.gif")), 0);
    ASSERT_TRUE(PumpUntil([&] { return Canvas().GetItem() != nullptr; }));
    // The checks run without pumping, so destroying the list view releases the canvas's item and
    // ends its play thread before DestroyWindow returns.
    m_list->DestroyWindow();
    m_list = nullptr;
    EXPECT_EQ(Canvas().GetItem(), nullptr);
    EXPECT_FALSE(Canvas().HasPlayThread());
}

TEST_F(PlaylistQueueTest, ClosingTheViewStopsTheQueueAndKeepsTheUsersFiles)
{
    Gif("a.gif");
    std::filesystem::create_directories(m_folder / "temp");
    Text("temp/keep.txt", "");
    m_list->QueueAddPath(CQueueJob::PATH_GIF, Path("a.gif"), L"", 0);
    // The list is destroyed right after the queue starts, while the job may still be running.
    ASSERT_EQ(m_list->StartQueue(), 0);
    m_list->DestroyWindow();
    m_list = nullptr;
    // Neither the added GIF nor a file in the temp folder that the viewer did not write is deleted
    // on close.
    EXPECT_TRUE(ViewerFiles::FileExists(Path("a.gif")));
    EXPECT_TRUE(ViewerFiles::FileExists(Path("temp/keep.txt")));
}

} // namespace
