// Sorvik.exe and the files around it: the temporary folder it shares with whatever the user keeps
// there, the thumbnails that the last playlist names between two runs, the end of a run with a
// long playlist, and folders that link back to themselves or are large.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>


#include "PlaylistFiles.h"
#include "GuiDriving.h"
#include "PlaylistItem.h"
#include "SettingsValues.h"
#include "SlowWorkNotice.h"
#include "SorvikProcessTest.h"
#include "UnixLinks.h"
#include "ViewerFiles.h"
#include "ViewerGuiSupport.h"

namespace {

const TestFrame kColours[] = {{230, 40, 40, 100}, {40, 210, 60, 100}, {230, 210, 40, 100}, {200, 60, 210, 100}};

void ForgetLastRun()
{
    std::error_code error;
    std::filesystem::remove(SorvikDefaultPlaylist(), error);
    // The records of the files the viewers wrote: one a viewer that ran at the same time.
    for (const auto& entry : std::filesystem::directory_iterator(SorvikDataFolder(), error))
        if (entry.path().filename().wstring().rfind(L"TempFiles", 0) == 0)
            std::filesystem::remove(entry.path(), error);
    std::filesystem::remove_all(SorvikDataFolder() / L"Temp", error);
}

struct SavedItem {
    CString file;
    CString thumbnailFile;
};

// The items of the playlist that the last run left.
std::vector<SavedItem> LastPlaylist()
{
    CPlaylist list;
    std::vector<SavedItem> items;
    if (LoadXmlPlaylist(FromFsPath(SorvikDefaultPlaylist()), list) == 0)
        for (int i = 0; i < list.GetCount(); i++)
            items.push_back(SavedItem{list.GetAt(i)->m_strPath, list.GetAt(i)->ThumbnailFile});
    return items;
}

FILETIME LastWrite(const CString& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ::GetFileAttributesExW(path, GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

// The centre of a cell of the playlist pane of a viewer started without paths.
COLORREF CellCentre(HWND main, int i)
{
    const POINT p = PlaylistCellCentre(SorvikPane(main, 1), i);
    ScreenShot shot(RECT{p.x, p.y, p.x + 1, p.y + 1});
    return shot.At(p.x, p.y);
}

class SorvikFilesTest : public SorvikProcessTest {
protected:
    void SetUp() override
    {
        SorvikProcessTest::SetUp();
        ForgetLastRun();
    }
    void TearDown() override
    {
        SorvikProcessTest::TearDown();
        ForgetLastRun();
    }
    bool Touch(const std::string& name, const char* text = "the user's own")
    {
        std::filesystem::create_directories((m_folder / name).parent_path());
        return bool(std::ofstream(m_folder / name) << text);
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(m_folder / name); }
    bool Gif(const std::string& name, int colour = 0)
    {
        std::filesystem::create_directories((m_folder / name).parent_path());
        return WriteTestGif(Path(name), 64, 48, {kColours[colour], kColours[colour]});
    }
    HWND StartAndWait(const CString& arguments, const wchar_t* title)
    {
        if (!Start(arguments))
            return nullptr;
        return WaitForSorvikWindow(title, m_process.dwProcessId, 60000);
    }
    // The viewer with "a.gif" of the scratch folder named `items` times (by a short name relative
    // to the current folder), once every item is in: the title ends in "/<items>".
    HWND StartInFolder(int items)
    {
        CString arguments;
        for (int i = 0; i < items; i++)
            arguments += L"a.gif ";
        wchar_t previous[MAX_PATH] = L"";
        ::GetCurrentDirectoryW(MAX_PATH, previous);
        ::SetCurrentDirectoryW(Folder());
        const bool started = Start(arguments);
        ::SetCurrentDirectoryW(previous);
        HWND main = started ? WaitForSorvikWindow(L"a.gif - ", m_process.dwProcessId, 60000) : nullptr;
        const CString all = L"/" + CString(std::to_wstring(items).c_str());
        if (main && !WaitFor([&] { return WindowText(main).Right(all.GetLength()) == all; }, 180000)) {
            ADD_FAILURE() << "the title says " << WindowText(main).ToUtf8();
            return nullptr;
        }
        return main;
    }
    // The viewer started without paths, reading the last playlist back, once the first `items`
    // cells (of GIFs in the colours of kColours) show their thumbnails; null when they do not.
    HWND StartWithLastPlaylist(int items)
    {
        HWND main = StartAndWait(L"", L"Sorvik");
        if (!main)
            return nullptr;
        ::SetWindowPos(main, HWND_TOP, 20, 20, 1040, 720, SWP_SHOWWINDOW);
        for (int i = 0; i < items; i++)
            if (!WaitFor([&] { return SameColour(CellCentre(main, i), kColours[i], 12); }, 20000)) {
                ADD_FAILURE() << "cell " << i << " shows no thumbnail";
                return nullptr;
            }
        return main;
    }
    // Closes the window as its close box does and waits for the end of the process.
    bool CloseAndEnd(HWND main, DWORD ms = 60000) { return m_sorvik.Close(main, ms); }
};

TEST_F(SorvikFilesTest, TheUsersFilesInATemporaryFolderSetByHandStay)
{
    // The user points "TempFolder" at a folder of theirs with names the viewer's would have.
    for (const char* name : {"mine/20240101", "mine/00000000", "mine/notes.txt"})
        ASSERT_TRUE(Touch(name));
    ASSERT_TRUE(WriteSorvikString(L"TempFolder", Path("mine")));
    ASSERT_TRUE(Gif("a.gif"));
    struct Case {
        const char* what;
        CString arguments;
        const wchar_t* title;
        DWORD loadLast;
    } const cases[] = {
        {"an empty playlist at start", L"", L"Sorvik", 0},
        {"a GIF played and closed", Path("a.gif"), L"a.gif - 1/1", 0},
        {"the last playlist kept", Path("a.gif"), L"a.gif - 1/1", 1},
        {"the last playlist read again", L"", L"Sorvik", 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteSorvikSetting(L"LoadLastPlaylist", c.loadLast));
        HWND main = StartAndWait(c.arguments, c.title);
        ASSERT_NE(main, nullptr) << c.what;
        ASSERT_TRUE(CloseAndEnd(main)) << c.what;
        for (const char* name : {"mine/20240101", "mine/00000000", "mine/notes.txt"})
            EXPECT_TRUE(Exists(name)) << name << " is gone after " << c.what;
    }
    // The thumbnail it kept there is one of its own, in a folder of its own beside the user's files.
    const std::vector<SavedItem> saved = LastPlaylist();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].thumbnailFile, Path("mine\\Thumbs.00000\\00000000"));
    EXPECT_TRUE(ViewerFiles::FileExists(saved[0].thumbnailFile));
}

TEST_F(SorvikFilesTest, ThumbnailsTheLastPlaylistNamesStayAndAreReadAgainAtTheNextStart)
{
    ASSERT_TRUE(WriteSorvikSetting(L"LoadLastPlaylist", 1));
    for (int i = 0; i < 4; i++)
        ASSERT_TRUE(Gif(std::string(1, char('a' + i)) + ".gif", i));
    HWND main = StartAndWait(Path("a.gif") + L" " + Path("b.gif") + L" " + Path("c.gif"), L"a.gif - 1/3");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(CloseAndEnd(main));
    const std::vector<SavedItem> first = LastPlaylist();
    ASSERT_EQ(first.size(), 3u);
    std::set<std::wstring> thumbnails;
    for (const SavedItem& item : first) {
        EXPECT_TRUE(ViewerFiles::FileExists(item.thumbnailFile)) << item.thumbnailFile.ToUtf8() << " is gone";
        thumbnails.insert(item.thumbnailFile.str());
    }
    EXPECT_EQ(thumbnails.size(), 3u) << "each item has a file of its own";
    ASSERT_TRUE(Touch("stays/20240101"));

    // The GIFs are gone: what the cells show comes from the kept thumbnails.
    for (const char* name : {"a.gif", "b.gif", "c.gif"})
        std::filesystem::remove(m_folder / name);
    main = StartWithLastPlaylist(3);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(CloseAndEnd(main));
    const std::vector<SavedItem> second = LastPlaylist();
    ASSERT_EQ(second.size(), 3u);
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(second[i].thumbnailFile, first[i].thumbnailFile) << "the same file, not a new one";
        EXPECT_TRUE(ViewerFiles::FileExists(second[i].thumbnailFile));
    }

    // Another playlist at the next run: the thumbnails no saved playlist names any more go.
    const FILETIME before = LastWrite(first[0].thumbnailFile);
    main = StartAndWait(Path("d.gif"), L"d.gif - 1/1");
    ASSERT_NE(main, nullptr);
    const FILETIME after = LastWrite(first[0].thumbnailFile);
    EXPECT_EQ(::CompareFileTime(&before, &after), 0) << "rewritten while in use";
    ASSERT_TRUE(CloseAndEnd(main));
    const std::vector<SavedItem> third = LastPlaylist();
    ASSERT_EQ(third.size(), 1u);
    EXPECT_TRUE(ViewerFiles::FileExists(third[0].thumbnailFile));
    for (const SavedItem& item : first)
        EXPECT_FALSE(ViewerFiles::FileExists(item.thumbnailFile)) << item.thumbnailFile.ToUtf8() << " stayed";
    EXPECT_TRUE(Exists("stays/20240101"));
}

// The record of the files the viewer wrote is a file of the user's profile: one that names the
// user's own files, or a thumbnail file the user has since replaced with one of theirs, deletes
// nothing, neither at the start (the playlist is emptied there) nor when the window closes.
TEST_F(SorvikFilesTest, ARecordThatNamesTheUsersFilesDeletesNone)
{
    ASSERT_TRUE(WriteSorvikSetting(L"LoadLastPlaylist", 1));
    ASSERT_TRUE(Gif("a.gif"));
    HWND main = StartAndWait(Path("a.gif"), L"a.gif - 1/1");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(CloseAndEnd(main));
    const std::vector<SavedItem> saved = LastPlaylist();
    ASSERT_EQ(saved.size(), 1u);
    ASSERT_TRUE(ViewerFiles::FileExists(saved[0].thumbnailFile));
    // The user deletes that thumbnail and saves a file of theirs under its name; the record is
    // damaged: it names the user's thesis and, by a relative name, notes in the current folder.
    ASSERT_TRUE(std::filesystem::remove(ToFsPath(saved[0].thumbnailFile)));
    ASSERT_TRUE(bool(std::ofstream(ToFsPath(saved[0].thumbnailFile)) << "the user's own, under the viewer's name"));
    ASSERT_TRUE(Touch("Documents/thesis.txt", "the user's thesis"));
    ASSERT_TRUE(Touch("notes.txt", "the user's notes"));
    {
        std::ofstream record(SorvikDataFolder() / L"TempFiles.txt", std::ios::app | std::ios::binary);
        record << Path("Documents\\thesis.txt").ToUtf8() << "\n" << "notes.txt\n";
    }
    wchar_t previous[MAX_PATH] = L"";
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    ::SetCurrentDirectoryW(Folder());   // the viewer's current folder
    main = StartAndWait(L"", L"Sorvik");
    ::SetCurrentDirectoryW(previous);
    ASSERT_NE(main, nullptr);
    auto usersFilesStay = [&](const char* when) {
        EXPECT_TRUE(Exists("Documents/thesis.txt")) << "gone " << when;
        EXPECT_TRUE(Exists("notes.txt")) << "gone " << when;
        std::string text;
        ViewerFiles::ReadAll(saved[0].thumbnailFile, text);
        EXPECT_EQ(text, "the user's own, under the viewer's name") << when;
    };
    // Remove All, then the window closes and saves an empty playlist.
    ::PostMessageW(main, WM_COMMAND, 32813, 0);
    HWND welcome = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (welcome = ::GetDlgItem(main, 59649)) && ::IsWindowVisible(welcome); }, 20000));
    usersFilesStay("after Remove All");
    ASSERT_TRUE(CloseAndEnd(main));
    usersFilesStay("after the close");
}

// Two viewers at once: the one that closes first takes nothing of the one still running, whose
// playlist names the thumbnails it read at its start; that one, closing later, keeps them and
// takes up what the first left behind.
TEST_F(SorvikFilesTest, AViewerClosingBesideAnotherDeletesNothingTheOtherReadsOrMade)
{
    ASSERT_TRUE(WriteSorvikSetting(L"LoadLastPlaylist", 1));
    for (int i = 0; i < 3; i++)
        ASSERT_TRUE(Gif(std::string(1, char('a' + i)) + ".gif", i));
    HWND main = StartAndWait(Path("a.gif") + L" " + Path("b.gif"), L"a.gif - 1/2");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(CloseAndEnd(main));
    const std::vector<SavedItem> first = LastPlaylist();
    ASSERT_EQ(first.size(), 2u);

    // Viewer A reads the last playlist back, with its thumbnail files.
    main = StartWithLastPlaylist(2);
    ASSERT_NE(main, nullptr);
    // Viewer B plays another GIF beside it and closes: its own playlist is saved now.
    CSorvikProcess other;
    ASSERT_TRUE(other.Start(L"\"" + Path("c.gif") + L"\""));
    HWND otherMain = WaitForSorvikWindow(L"c.gif - 1/1", other.Id(), 60000);
    ASSERT_NE(otherMain, nullptr);
    ASSERT_TRUE(other.Close(otherMain));
    const std::vector<SavedItem> second = LastPlaylist();
    ASSERT_EQ(second.size(), 1u);
    for (const SavedItem& item : first)
        EXPECT_TRUE(ViewerFiles::FileExists(item.thumbnailFile))
            << item.thumbnailFile.ToUtf8() << ", which the running viewer read, is gone";

    // A closes: its playlist names the files it read, all there; B's thumbnail is no one's now.
    ASSERT_TRUE(CloseAndEnd(main));
    const std::vector<SavedItem> third = LastPlaylist();
    ASSERT_EQ(third.size(), 2u);
    std::set<std::wstring> names;
    for (size_t i = 0; i < third.size(); i++) {
        EXPECT_EQ(third[i].thumbnailFile, first[i].thumbnailFile);
        EXPECT_TRUE(ViewerFiles::FileExists(third[i].thumbnailFile)) << third[i].thumbnailFile.ToUtf8();
        names.insert(third[i].thumbnailFile.str());
    }
    EXPECT_EQ(names.size(), 2u) << "two items share one thumbnail file";
    EXPECT_FALSE(ViewerFiles::FileExists(second[0].thumbnailFile)) << "the thumbnail of the viewer that ended stayed";
}

// The hint window of the process while it says that the playlist is being saved; null otherwise.
HWND SavingHintOf(DWORD processId)
{
    return FindTopWindow([&](HWND window) {
        wchar_t text[128] = L"";
        ::GetWindowTextW(window, text, 128);
        return WindowProcess(window) == processId && ::IsWindowVisible(window) &&
               std::wstring(text).rfind(L"Saving the playlist", 0) == 0;
    });
}

// Ten thousand new items, each thumbnail written when the window closes, in
// folders of a bounded number of files (every new name once cost a look at every name before it
// in one folder, so that the end took minutes), and once the close has taken a second the viewer
// says that it is saving.
TEST_F(SorvikFilesTest, AWindowClosedWithTenThousandNewItemsSaysItIsSavingAndKeepsThemAll)
{
    ASSERT_TRUE(WriteSorvikSetting(L"LoadLastPlaylist", 1));
    ASSERT_TRUE(WriteTestGif(Path("a.gif"), 16, 12, ColourFrames(2, 100)));
    constexpr int kItems = 10000;
    for (int i = 0; i < kItems; i++) {
        const std::string folder = "items\\" + std::to_string(i / 1000);
        if (i % 1000 == 0)
            std::filesystem::create_directories(m_folder / folder);
        ASSERT_TRUE(::CreateHardLinkW(Path(folder + "\\" + std::to_string(i) + ".gif"), Path("a.gif"), nullptr));
    }
    ASSERT_TRUE(Start(Path("items")));
    HWND main = WaitForSorvikWindow(L"0.gif - ", m_process.dwProcessId, 60000);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(WaitFor([&] { return WindowText(main).Right(6) == L"/10000"; }, 300000)) << WindowText(main).ToUtf8();

    // How long the end takes against plain writing is sorvik_exit_bench's to tell; on a machine
    // busy with other work it takes many times its seconds, so the wait is only for the end.
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    const DWORD closed = ::GetTickCount();
    DWORD firstHint = 0;
    CString hint;
    while (::WaitForSingleObject(m_process.hProcess, 10) == WAIT_TIMEOUT && ::GetTickCount() - closed < 300000) {
        HWND shown = SavingHintOf(m_process.dwProcessId);
        if (shown && !firstHint) {
            firstHint = ::GetTickCount() - closed;
            hint = WindowText(shown);
        }
    }
    const DWORD ended = ::GetTickCount() - closed;
    ASSERT_EQ(::WaitForSingleObject(m_process.hProcess, 0), WAIT_OBJECT_0) << "the process did not end in " << ended << " ms";
    // Once it has saved for a second it says so, and how far it has come, in its next quarter of a
    // second at the latest; never before.
    if (ended > CSlowWorkNotice::kQuietMs + 2 * CSlowWorkNotice::kEveryMs) {
        EXPECT_NE(firstHint, 0u) << "the end took " << ended << " ms and said nothing";
    }
    if (firstHint) {
        EXPECT_GE(firstHint, CSlowWorkNotice::kQuietMs) << "said before a second had passed: " << hint.ToUtf8();
        EXPECT_NE(hint.Find(L" of 10"), -1) << hint.ToUtf8();
    }

    const std::vector<SavedItem> saved = LastPlaylist();
    ASSERT_EQ(saved.size(), size_t(kItems));
    std::set<std::wstring> thumbnails;
    std::map<std::wstring, int> inFolder;
    for (const SavedItem& item : saved) {
        thumbnails.insert(item.thumbnailFile.str());
        inFolder[ViewerFiles::FolderPart(item.thumbnailFile).str()]++;
    }
    EXPECT_EQ(thumbnails.size(), size_t(kItems));
    for (const auto& folder : inFolder)
        EXPECT_LE(folder.second, CTempFiles::kFilesPerFolder) << CString(folder.first.c_str()).ToUtf8();
    for (const SavedItem& item : {saved.front(), saved.back()})
        EXPECT_TRUE(ViewerFiles::FileExists(item.thumbnailFile)) << item.thumbnailFile.ToUtf8();
}

// A visible message box of the process, and the text it says; null when there is none.
HWND MessageBoxOf(DWORD processId, std::wstring* text = nullptr)
{
    HWND box = FindTopWindow([&](HWND window) {
        return WindowProcess(window) == processId && ::IsWindowVisible(window) && WindowClass(window) == L"#32770";
    });
    if (box && text)
        ::EnumChildWindows(
            box,
            [](HWND child, LPARAM found) WINAPI -> BOOL {
                wchar_t words[512] = L"";
                ::GetWindowTextW(child, words, 512);
                if (WindowClass(child) == L"Static" && words[0])
                    *reinterpret_cast<std::wstring*>(found) = words;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(text));
    return box;
}

// A playlist kept from the last run whose thumbnails do not fit: 30,000 of the largest size, of
// noise, which JPEG cannot make small (some 110 KB each, 3 GB in all). Memory runs out as they are
// read back: the viewer says so, keeps answering and ends, and the playlist stays as it was saved,
// for the next start.
class SorvikMemoryTest : public SorvikFilesTest {
protected:
    // Closed as it is, or cleared first, which gives the memory back: then a GIF dropped comes in.
    void RunOutOfMemory(bool cleared);
};

void SorvikMemoryTest::RunOutOfMemory(bool cleared)
{
    ASSERT_TRUE(WriteSorvikSetting(L"LoadLastPlaylist", 1));
    ASSERT_TRUE(Gif("a.gif"));
    CrImage noise(kThumbnailWidthMax, kThumbnailHeightMax, 24);
    std::mt19937 random(3);
    for (int y = 0; y < noise.GetHeight(); y++)
        for (int x = 0; x < noise.GetWidth(); x++)
            noise.SetPixelColor(x, y, CrRgbQuad{uint8_t(random()), uint8_t(random()), uint8_t(random()), 0});
    ASSERT_TRUE(noise.Save(Path("noise.jpg"), CRIMAGE_FORMAT_JPG));
    const std::string item = "<Item State=\"2\" Width=\"64\" Height=\"48\" FrameCount=\"2\" Duration=\"200\" Size=\"" +
                             std::to_string(ViewerFiles::FileSize(Path("a.gif"))) + "\" LoopCount=\"0\"><File>" +
                             Path("a.gif").ToUtf8() + "</File><ThumbnailFile>" + Path("noise.jpg").ToUtf8() +
                             "</ThumbnailFile></Item>\n";
    std::string list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Playlists Version=\"1.2.0\"><Playlist>\n";
    for (int i = 0; i < 30000; i++)
        list += item;
    list += "</Playlist></Playlists>\n";
    std::filesystem::create_directories(SorvikDataFolder());
    ASSERT_TRUE(Gif("small.gif"));
    ASSERT_TRUE(bool(std::ofstream(SorvikDefaultPlaylist(), std::ios::binary) << list));
    HWND main = StartAndWait(L"", L"Sorvik");
    ASSERT_NE(main, nullptr);
    std::wstring said;
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = MessageBoxOf(m_process.dwProcessId, &said)) != nullptr; }, 300000))
        << "nothing was said";
    EXPECT_NE(said.find(L"not enough memory"), std::wstring::npos) << CString(said.c_str()).ToUtf8();
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    DWORD_PTR answer = 0;
    EXPECT_TRUE(::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 20000, &answer))
        << "the window does not answer";
    if (cleared) {
        // Remove All, then the drop, in that order.
        ::PostMessageW(main, WM_COMMAND, 32813, 0);
        ASSERT_TRUE(m_sorvik.Drop(main, {Path("small.gif")}));
        EXPECT_TRUE(WaitFor([&] { return WindowText(main).Find(L"small.gif") == 0; }, 60000))
            << "the dropped GIF never came in; the title: " << WindowText(main).ToUtf8();
    }
    EXPECT_TRUE(CloseAndEnd(main, 120000));
    if (cleared) {
        const std::vector<SavedItem> saved = LastPlaylist();
        ASSERT_EQ(saved.size(), 1u) << "a whole playlist again, kept";
        EXPECT_EQ(saved[0].file, Path("small.gif"));
    } else {
        std::string kept;
        ViewerFiles::ReadAll(FromFsPath(SorvikDefaultPlaylist()), kept);
        EXPECT_TRUE(kept == list) << "the saved playlist changed: " << kept.size() << " bytes of " << list.size();
        EXPECT_TRUE(Exists("noise.jpg"));
    }
}

// The two ends take minutes each and run side by side.
TEST_F(SorvikMemoryTest, WhereMemoryRunsOutTheViewerSaysSoAndTheSavedPlaylistStays)
{
    RunOutOfMemory(false);
}

TEST_F(SorvikMemoryTest, OnceMemoryRanOutAClearedPlaylistTakesItemsAgain)
{
    RunOutOfMemory(true);
}

TEST_F(SorvikFilesTest, ThumbnailsOfARunEndedWhileWritingThemGoAtTheNext)
{
    ASSERT_TRUE(WriteSorvikSetting(L"LoadLastPlaylist", 1));
    ASSERT_TRUE(Touch("temp/20240101"));
    ASSERT_TRUE(WriteSorvikString(L"TempFolder", Path("temp")));
    ASSERT_TRUE(WriteTestGif(Path("a.gif"), 16, 12, ColourFrames(2, 100)));
    HWND main = StartInFolder(5000);
    ASSERT_NE(main, nullptr);
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    // Ended from outside while it writes the thumbnails: the files of the folder, by their paths
    // inside it.
    const std::filesystem::path temp = m_folder / "temp";
    auto files = [&] {
        std::set<std::wstring> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(temp))
            if (entry.is_regular_file())
                names.insert(std::filesystem::relative(entry.path(), temp).wstring());
        return names;
    };
    const DWORD closed = ::GetTickCount();
    while (files().size() <= 10 && ::GetTickCount() - closed < 60000)
        ::Sleep(1);
    ASSERT_GT(files().size(), 10u);
    ::TerminateProcess(m_process.hProcess, 9);
    ASSERT_EQ(::WaitForSingleObject(m_process.hProcess, 20000), WAIT_OBJECT_0);

    main = StartAndWait(L"", L"Sorvik");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(CloseAndEnd(main));
    // Left: the user's file, and the thumbnails the saved playlist names (when it was saved
    // before the end came). Of the viewer's others at most the one it was making at the end,
    // still empty: the end may come between making a file and noting it.
    std::set<std::wstring> expected{L"20240101"};
    for (const SavedItem& item : LastPlaylist())
        expected.insert(std::filesystem::relative(ToFsPath(item.thumbnailFile), temp).wstring());
    const std::set<std::wstring> left = files();
    std::vector<std::wstring> unknown;
    for (const std::wstring& name : left)
        if (!expected.count(name))
            unknown.push_back(name);
    for (const std::wstring& name : expected)
        EXPECT_TRUE(left.count(name)) << "gone: " << CString(name.c_str()).ToUtf8();
    EXPECT_LE(unknown.size(), 1u) << "files of the viewer's stayed";
    for (const std::wstring& name : unknown)
        EXPECT_EQ(std::filesystem::file_size(temp / name), 0u) << "a thumbnail written whole stayed";
}

TEST_F(SorvikFilesTest, AFolderThatLinksBackToItselfIsWalkedOnce)
{
    ASSERT_TRUE(WriteSorvikSetting(L"LoadLastPlaylist", 1));
    ASSERT_TRUE(Gif("cyc/c.gif"));
    ASSERT_TRUE(Gif("after/z.gif", 1));
    std::filesystem::create_directories(m_folder / "cyc" / "sub");
    UnixLinks links;
    ASSERT_TRUE(links.Make(Path("cyc\\sub\\up"), L".."));
    ASSERT_TRUE(links.Make(Path("cyc\\self"), Path("cyc")));
    // The folder after it on the command line comes only once the loop has been walked.
    ASSERT_TRUE(Start(Path("cyc") + L" " + Path("after")));
    HWND main = WaitForSorvikWindow(L"c.gif - 1/", m_process.dwProcessId, 60000);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(WaitFor([&] { return WindowText(main).Right(2) == L"/2"; }, 30000)) << WindowText(main).ToUtf8();
    ASSERT_TRUE(CloseAndEnd(main));
    const std::vector<SavedItem> saved = LastPlaylist();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].file, Path("cyc\\c.gif"));
    EXPECT_EQ(saved[1].file, Path("after\\z.gif"));
}

// A folder of thousands of small GIFs on the command line: while the items come in, the file
// count at the right end of the menu bar follows the count in the title (both are set together),
// on the bar's dark ground, rather than waiting for the pointer to pass over the bar.
TEST_F(SorvikFilesTest, TheFileCountOnTheMenuBarFollowsAFolderAsItIsRead)
{
    constexpr int kFiles = 3000;
    ASSERT_TRUE(WriteTestGif(Path("one.gif"), 80, 60, ColourFrames(2, 100)));
    std::filesystem::create_directories(m_folder / "many");
    for (int i = 0; i < kFiles; i++) {
        char name[32];
        snprintf(name, sizeof name, "many\\%05d.gif", i);
        ASSERT_TRUE(::CreateHardLinkW(Path(name), Path("one.gif"), nullptr)) << name;
    }
    // Side by side, the menu bar shows while the first item plays.
    ASSERT_TRUE(WriteSorvikSetting(L"ViewLayout", 1));
    ASSERT_TRUE(Start(L"\"" + Path("many") + L"\""));
    HWND main = WaitForSorvikWindow(L"00000.gif - ", m_process.dwProcessId, 60000);
    ASSERT_NE(main, nullptr);
    HWND bar = ::GetDlgItem(main, 0xE800);
    ASSERT_TRUE(bar && ::IsWindowVisible(bar)) << "no menu bar";
    RECT area;
    ::GetWindowRect(bar, &area);
    area.left = area.right - 160;   // where the count is drawn
    const CString all = L"/" + CString(std::to_wstring(kFiles).c_str());
    std::set<std::wstring> titles;            // the counts the title went through
    std::set<std::vector<COLORREF>> counts;   // the pictures of the bar's count meanwhile
    int lightSamples = 0;
    const bool listed = WaitFor([&] {
        const CString title = WindowText(main);
        ScreenShot shot(area);
        std::vector<COLORREF> pixels;
        for (int y = area.top; y < area.bottom; y++)
            for (int x = area.left; x < area.right; x++)
                pixels.push_back(shot.At(x, y));
        // The bar's top row is its ground, above the text.
        if (!NearColour(shot.At(area.left + 4, area.top), RGB(0x20, 0x20, 0x20), 4))
            lightSamples++;
        if (title.Right(all.GetLength()) == all)
            return true;
        titles.insert(title.str());
        counts.insert(pixels);
        return false;
    }, 180000);
    ASSERT_TRUE(listed) << "the title says " << WindowText(main).ToUtf8();
    EXPECT_EQ(lightSamples, 0) << "the menu bar's ground was not dark";
    ASSERT_GE(titles.size(), 3u) << "the title's count did not grow in steps";
    EXPECT_GE(counts.size() * 2, titles.size())
        << "the bar showed " << counts.size() << " counts while the title went through " << titles.size();
    ASSERT_TRUE(CloseAndEnd(main));
}

TEST_F(SorvikFilesTest, ALargeTreeBeingReadLeavesTheWindowAnsweringAndStopsWhenThePlaylistIsCleared)
{
    // A thousand large pictures (links to one file): each takes a while to read.
    ASSERT_TRUE(WriteSorvikSetting(L"LoadLastPlaylist", 1));
    ASSERT_TRUE(WriteTestGif(Path("large.gif"), 1600, 1600, {kColours[0]}));
    constexpr int kFolders = 20, kFiles = 50;
    for (int f = 0; f < kFolders; f++) {
        const std::string folder = "tree\\" + std::to_string(f);
        std::filesystem::create_directories(m_folder / folder);
        for (int i = 0; i < kFiles; i++)
            ASSERT_TRUE(::CreateHardLinkW(Path(folder + "\\" + std::to_string(i) + ".gif"), Path("large.gif"), nullptr));
    }
    ASSERT_TRUE(Start(Path("tree")));
    HWND main = WaitForSorvikWindow(L"0.gif - 1/", m_process.dwProcessId, 60000);
    ASSERT_NE(main, nullptr);
    DWORD_PTR answer = 0;
    EXPECT_TRUE(::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer)) << "the window does not answer";
    // Remove All stops the reading between two files, rather than after the last of the tree.
    ::PostMessageW(main, WM_COMMAND, 32813, 0);
    HWND welcome = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (welcome = ::GetDlgItem(main, 59649)) && ::IsWindowVisible(welcome); }, 20000))
        << "the playlist was not emptied: the title says " << WindowText(main).ToUtf8();
    ASSERT_TRUE(CloseAndEnd(main));
    EXPECT_TRUE(LastPlaylist().empty()) << "items of the tree came after the playlist was cleared";
}

} // namespace
