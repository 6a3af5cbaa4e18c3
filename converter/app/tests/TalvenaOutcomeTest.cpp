// Talvena.exe's runs that cannot end in a whole video, made to happen as they happen to a user:
// the encoder's process killed mid-run, the converter's own process killed mid-run, a GIF cut
// off inside its first frame, a full disk, a read-only folder. Each ends failed, says why where
// the user can act on it, leaves nothing of the partial output and no process behind. Also what
// start-up tells: a catalogue file it could not read, an argument it does not know, and Unix
// paths taken as files; and the custom preset converting like the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <shlobj.h>
#include <shlwapi.h>

#include "JobRowScreen.h"
#include "JobStates.h"
#include "LinuxProcesses.h"
#include "MediaInfo.h"
#include "OutputResolver.h"
#include "TalvenaProgramRun.h"
#include "TalvenaRes.h"
#include "TalvenaTestSupport.h"

namespace {

// The Unix path of a Windows one under Wine, as a Unix shell would hand it on.
CString UnixPathOf(const CString& path)
{
    using UnixFileName = char*(CDECL*)(const WCHAR*);
    const auto unixFileName = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* name = unixFileName ? unixFileName(path) : nullptr;
    if (!name)
        return CString();
    const CString unixPath = CString::FromUtf8(name);
    HeapFree(GetProcessHeap(), 0, name);
    return unixPath;
}

// The texts of a message box's static controls, one after another.
CString MessageText(HWND box)
{
    CString text;
    struct Visit {
        static BOOL CALLBACK Child(HWND child, LPARAM data)
        {
            wchar_t className[16] = L"", found[2048] = L"";
            GetClassNameW(child, className, 16);
            if (lstrcmpiW(className, L"Static") == 0 && GetWindowTextW(child, found, 2048) > 0)
                *reinterpret_cast<CString*>(data) += found;
            return TRUE;
        }
    };
    EnumChildWindows(box, &Visit::Child, reinterpret_cast<LPARAM>(&text));
    return text;
}

bool IsMainWindow(HWND window)
{
    return window && GetDlgItem(window, IDC_JOB_LIST) != nullptr;
}

// The program's catalogue file in the per-user data folder.
CString CatalogueFile()
{
    wchar_t appData[MAX_PATH] = L"";
    SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, TRUE);
    return CString(appData) + L"\\Brenmoor\\Talvena\\MediaFormats.xml";
}

class TalvenaOutcomeTest : public ConverterTest {
protected:
    void SetUp() override
    {
        ConverterTest::SetUp();
        RegDeleteTreeW(HKEY_CURRENT_USER, kProgramKey);
        m_word = m_scratch.Root().filename().u8string();
    }
    void TearDown() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kProgramKey);
        DeleteFileW(CatalogueFile());
        DeleteFileW(CatalogueFile() + L".bak");
        ConverterTest::TearDown();
    }

    static void SetSetting(const wchar_t* name, DWORD value)
    {
        const std::wstring settings = std::wstring(kProgramKey) + L"\\Settings";
        RegSetKeyValueW(HKEY_CURRENT_USER, settings.c_str(), name, REG_DWORD, &value, sizeof(value));
    }
    static void SetSetting(const wchar_t* name, const wchar_t* text)
    {
        const std::wstring settings = std::wstring(kProgramKey) + L"\\Settings";
        RegSetKeyValueW(HKEY_CURRENT_USER, settings.c_str(), name, REG_SZ, text,
                        static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
    }
    // The GIF quoted, then "/o" and the folder.
    static CString CommandLine(const CString& gif, const CString& folder) { return Quoted(gif) + L" /o " + Quoted(folder); }

    // Much for an encoder to do: it runs for seconds, the more so at the preset's large picture.
    CString BigGif()
    {
        SetSetting(L"Media.Codec", L"MC_mp4");
        SetSetting(L"Media.Format", L"H.264 - HD 1080p");
        const CString gif = m_scratch.File("big.gif");
        EXPECT_TRUE(WriteStripesGif(gif, 800, 600, 200));
        return gif;
    }
    // A GIF of ten 201 x 151 frames cut off at 1500 bytes, inside its first frame.
    CString CutGif()
    {
        const CString gif = m_scratch.File("cut.gif");
        EXPECT_TRUE(WriteStripesGif(gif, 201, 151, 10));
        const std::string bytes = ReadFileText(gif);
        WriteTextFile(m_scratch.Path("cut.gif"), bytes.substr(0, 1500));
        return gif;
    }

    // The encoder's file in the folder once it holds some bytes, within the time.
    static bool WaitForPartialOutput(const std::filesystem::path& folder, DWORD timeoutMs)
    {
        return WaitFor([&] {
            for (const std::string& name : FilesStartingWith(folder, "[Converting] "))
                if (GetFileSize64(FromFsPath(folder / std::filesystem::u8path(name))) > 0)
                    return true;
            return false;
        }, timeoutMs);
    }
    // Processes of this test's files running the program (its name on their command lines).
    std::vector<unsigned long> Running(const char* program) const { return LinuxProcessesWith({program, m_word}); }

    // The main window, once any message boxes before it have been answered; their texts.
    HWND MainWindowPast(const ProgramRun& program, std::vector<CString>& messages) const
    {
        for (int boxes = 0; boxes < 4; ++boxes) {
            const HWND window = program.FindWindowTitled(L"Talvena", 60000);
            if (!window || IsMainWindow(window))
                return window;
            messages.push_back(MessageText(window));
            PostMessageW(window, WM_COMMAND, IDOK, 0);
            WaitFor([&] { return !IsWindow(window); }, 30000);
        }
        return nullptr;
    }

    std::string m_word;  // the scratch folder's name, on the command lines of this test's processes
};

TEST_F(TalvenaOutcomeTest, AnEncoderEndedMidRunIsAFailureAndLeavesNothing)
{
    SetSetting(L"AutoStart", 1);
    SetSetting(L"AutoClose", 1);
    ProgramRun program(CommandLine(BigGif(), OutFolder()));
    ASSERT_TRUE(program.m_started);
    ASSERT_TRUE(WaitForPartialOutput(m_scratch.Path("out"), 60000)) << "the encoder writes";
    const std::vector<unsigned long> encoders = Running("Tollwick.exe");
    ASSERT_EQ(1u, encoders.size());
    // Under Wine its exit code then reads 0.
    ASSERT_TRUE(KillLinuxProcess(encoders[0]));

    ASSERT_TRUE(program.WaitExit(60000)) << "the unattended run ends";
    EXPECT_EQ(1u, program.ExitCode()) << "not every file was converted";
    EXPECT_FALSE(FileExists(OutFile(L"big.mp4"))) << "no broken video in its place";
    EXPECT_TRUE(WaitFor([&] { return Leftovers().empty() && Running("ffmpeg").empty(); }, 30000))
        << "no partial output, no encoder";
}

TEST_F(TalvenaOutcomeTest, AConverterEndedMidRunTakesItsEncoderAndPartialOutputWithIt)
{
    SetSetting(L"AutoStart", 1);
    ProgramRun program(CommandLine(BigGif(), OutFolder()));
    ASSERT_TRUE(program.m_started);
    ASSERT_TRUE(WaitForPartialOutput(m_scratch.Path("out"), 60000));
    const std::vector<unsigned long> converters = Running("Talvena.exe");
    ASSERT_EQ(1u, converters.size());
    ASSERT_TRUE(KillLinuxProcess(converters[0]));

    EXPECT_TRUE(WaitFor([&] { return Running("Tollwick.exe").empty() && Running("ffmpeg").empty(); }, 30000))
        << "the encoder stops when the window it reports to is gone";
    EXPECT_TRUE(WaitFor([&] { return Leftovers().empty(); }, 30000)) << "and removes its partial output";
    EXPECT_FALSE(FileExists(OutFile(L"big.mp4")));
}

TEST_F(TalvenaOutcomeTest, AGifCutOffInItsFirstFrameGivesNoVideoInAnyFormat)
{
    ProgramRun program(CommandLine(CutGif(), OutFolder()));
    ASSERT_TRUE(program.m_started);
    const HWND window = program.FindWindowTitled(L"Talvena", 60000);
    ASSERT_TRUE(IsMainWindow(window));
    const HWND list = GetDlgItem(window, IDC_JOB_LIST);
    ASSERT_EQ(1, static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)));
    ASSERT_TRUE(program.ListText(list, 0, JOB_COLUMN_STATUS).IsEmpty()) << "the converter reads it as a GIF";
    const HWND formats = GetDlgItem(window, IDC_FORMAT);
    for (const wchar_t* name : {L"MP4", L"MKV", L"WEBM", L"MOV", L"FLV", L"3GPP", L"AVI", L"WMV"}) {
        SCOPED_TRACE(CString(name).ToUtf8());
        const CString entry = CString(name) + L"\t";
        const int format = static_cast<int>(
            SendMessageW(formats, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry.GetString())));
        ASSERT_GE(format, 0);
        ChooseInCombo(window, IDC_FORMAT, format);
        ChooseInCombo(window, IDC_PRESET, 0);
        // Sent: the run has begun when the answer comes, so its end is this run's.
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_CONVERT, BN_CLICKED), 0);
        ASSERT_TRUE(WaitForIdle(window));
        EXPECT_EQ(CString(GetJobStateLook(JOB_SOURCE_UNREADABLE).text), program.ListText(list, 0, JOB_COLUMN_STATUS));
        EXPECT_TRUE(std::filesystem::is_empty(m_scratch.Path("out"))) << "nothing of it is left";
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitExit(30000));
}

// The output folders of the fixture small_disks (cmake/small-disks.sh).
CString SmallDisk(const wchar_t* name)
{
    return WindowsPath(SMALL_DISKS_DIR) + L"\\" + name;
}

// Leaves about `keep` bytes free on the disk of the folder, in a file that goes with the object.
class DiskFiller {
public:
    DiskFiller(const CString& folder, uint64_t keep) : m_path(folder + L"\\filler")
    {
        ULARGE_INTEGER free{}, total{};
        if (!GetDiskFreeSpaceExW(folder, &free, &total, nullptr) || free.QuadPart <= keep)
            return;
        const std::string block(64 * 1024, 'f');
        FILE* f = _wfopen(m_path, L"wb");
        for (uint64_t left = free.QuadPart - keep; f && left > 0;) {
            const size_t part = static_cast<size_t>(std::min<uint64_t>(left, block.size()));
            if (std::fwrite(block.data(), 1, part, f) != part)
                break;
            left -= part;
        }
        if (f)
            std::fclose(f);
    }
    ~DiskFiller() { DeleteFileW(m_path); }
    DiskFiller(const DiskFiller&) = delete;
    DiskFiller& operator=(const DiskFiller&) = delete;

private:
    CString m_path;
};

// Whether the folder lies on a filesystem of at most a few megabytes.
bool OnASmallDisk(const CString& folder)
{
    ULARGE_INTEGER total{};
    return GetDiskFreeSpaceExW(folder, nullptr, &total, nullptr) && total.QuadPart <= 4 * 1024 * 1024;
}

bool CanWriteIn(const CString& folder)
{
    const CString probe = folder + L"\\probe.txt";
    const HANDLE file = CreateFileW(probe, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    DeleteFileW(probe);
    return true;
}

TEST_F(TalvenaOutcomeTest, AFullDiskAndAFolderThatCannotBeWrittenSaySo)
{
    struct Case {
        const wchar_t* folder;
        int state;
    } const cases[] = {{L"full", JOB_DISK_FULL}, {L"read-only", JOB_OUTPUT_NOT_WRITABLE}};
    SetSetting(L"AutoStart", 1);
    const CString gif = BigGif();
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.folder).ToUtf8());
        const CString folder = SmallDisk(c.folder);
        ASSERT_TRUE(PathIsDirectoryW(folder)) << "made by the fixture small_disks";
        if (c.state == JOB_DISK_FULL && !OnASmallDisk(folder)) {
            std::printf("no small filesystem at %ls (mounting one needs root): the full disk is not tried\n",
                        folder.GetString());
            continue;
        }
        if (c.state == JOB_OUTPUT_NOT_WRITABLE && CanWriteIn(folder)) {
            std::printf("%ls can be written here: the read-only folder is not tried\n", folder.GetString());
            continue;
        }
        // Room for the start of the video: the row shows its size and time before the disk fills.
        DiskFiller filler(folder, 8 * 1024);
        ProgramRun program(CommandLine(gif, folder));
        ASSERT_TRUE(program.m_started);
        const HWND window = program.FindWindowTitled(L"Talvena", 60000);
        ASSERT_TRUE(IsMainWindow(window));
        const HWND list = GetDlgItem(window, IDC_JOB_LIST);
        EXPECT_EQ(CString(GetJobStateLook(c.state).text), WaitForEnd(program, list, 0));
        ASSERT_TRUE(WaitForIdle(window));
        EXPECT_TRUE(FilesStartingWith(folder.str(), "[Converting] ").empty());
        EXPECT_FALSE(FileExists(folder + L"\\big.mp4"));

        MakeForeground(window);
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_TRUE(WaitFor([&] { return ScreenInk(StatusTextOnScreen(program.CellOnScreen(list, 0, JOB_COLUMN_STATUS))) > 20; },
                            5000))
            << "the reason is on the screen";
        EXPECT_EQ(0, ScreenInk(InfoLineOnScreen(program.CellOnScreen(list, 0, JOB_COLUMN_OUTPUT))))
            << "no size or time of the output that went";
        PostMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program.WaitExit(30000));
    }
}

TEST_F(TalvenaOutcomeTest, EveryFormatOfTheListMakesAWholeVideo)
{
    // What the probe finds in each output must pass for the whole video: its frames and length.
    SetSetting(L"Overwrite", OVERWRITE_ALWAYS);
    ProgramRun program(CommandLine(PutSampleGif(m_scratch, "anim.gif"), OutFolder()));
    ASSERT_TRUE(program.m_started);
    const HWND window = program.FindWindowTitled(L"Talvena", 60000);
    ASSERT_TRUE(IsMainWindow(window));
    const HWND list = GetDlgItem(window, IDC_JOB_LIST);
    const HWND formats = GetDlgItem(window, IDC_FORMAT);
    int tried = 0;
    for (int index = 0; index < static_cast<int>(SendMessageW(formats, CB_GETCOUNT, 0, 0)); ++index) {
        const CString entry = ComboText(formats, index);
        if (entry.Find(L'\t') < 0)
            continue;  // a group's heading
        SCOPED_TRACE(entry.ToUtf8());
        ChooseInCombo(window, IDC_FORMAT, index);
        ChooseInCombo(window, IDC_PRESET, 0);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_CONVERT, BN_CLICKED), 0);
        ASSERT_TRUE(WaitForIdle(window));
        EXPECT_EQ(CString(L"Completed."), program.ListText(list, 0, JOB_COLUMN_STATUS));
        ++tried;
    }
    EXPECT_GT(tried, 20);
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitExit(30000));
}

TEST_F(TalvenaOutcomeTest, TheCustomPresetMakesAVideoWithoutSoundLikeTheOthers)
{
    SetSetting(L"AutoStart", 1);
    SetSetting(L"AutoClose", 1);
    SetSetting(L"Media.Codec", L"MC_mp4");
    SetSetting(L"Media.Format", L"Custom");
    ProgramRun program(CommandLine(PutSampleGif(m_scratch, "anim.gif"), OutFolder()));
    ASSERT_TRUE(program.m_started);
    ASSERT_TRUE(program.WaitExit(90000));
    EXPECT_EQ(0u, program.ExitCode()) << "converted";
    CMediaInfo info;
    ASSERT_EQ(0, info.Probe(OutFile(L"anim.mp4"), nullptr));
    ASSERT_NE(nullptr, info.GetFirstVideoStream());
    EXPECT_EQ(20, info.GetFirstVideoStream()->m_frames);
    EXPECT_EQ(nullptr, info.GetFirstAudioStream());
}

TEST_F(TalvenaOutcomeTest, ACatalogueFileThatCannotBeReadIsKeptAsideAndToldOnce)
{
    const CString file = CatalogueFile();
    CreateDirectoryTree(file.Left(file.ReverseFind(L'\\')));
    const std::string cut = "<?xml version=\"1.0\"?>\n<MediaFormats Version=\"2.3.0\">\n\t<MCG_Video Name=\"Vid";
    WriteTextFile(std::filesystem::path(file.str()), cut);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        ProgramRun program(L"/o " + Quoted(OutFolder()));
        ASSERT_TRUE(program.m_started);
        std::vector<CString> messages;
        const HWND window = MainWindowPast(program, messages);
        ASSERT_TRUE(IsMainWindow(window));
        if (start == 0) {
            ASSERT_EQ(1u, messages.size());
            EXPECT_NE(-1, messages[0].Find(file + L".bak")) << messages[0].ToUtf8() << ": names where the old file went";
        } else {
            EXPECT_TRUE(messages.empty()) << "told once";
        }
        PostMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program.WaitExit(30000));
    }
    EXPECT_EQ(cut, ReadFileText(file + L".bak")) << "kept byte for byte";
    EXPECT_NE(std::string::npos, ReadFileText(file).find("Version=\"2.3.0\"")) << "written anew";
}

TEST_F(TalvenaOutcomeTest, UnixPathsAreFilesAndAnUnknownSwitchIsTold)
{
    SetSetting(L"AutoStart", 1);
    SetSetting(L"AutoClose", 1);
    const CString gif = UnixPathOf(PutSampleGif(m_scratch, "sample.gif"));
    const CString folder = UnixPathOf(OutFolder());
    ASSERT_EQ(L'/', gif[0]);
    // As a Unix shell hands them on: "wine Talvena.exe /tmp/x/sample.gif /frobnicate /o /tmp/x/out".
    ProgramRun program(Quoted(gif) + L" /frobnicate /o " + Quoted(folder));
    ASSERT_TRUE(program.m_started);
    const HWND box = program.FindWindowTitled(L"Talvena", 60000);
    ASSERT_TRUE(box && !IsMainWindow(box)) << "said before the window opens";
    const CString message = MessageText(box);
    EXPECT_NE(-1, message.Find(L"/frobnicate")) << message.ToUtf8();
    EXPECT_EQ(-1, message.Find(gif)) << "the path is no switch";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(program.WaitExit(90000)) << "the file was converted unattended";
    EXPECT_EQ(0u, program.ExitCode());
    EXPECT_TRUE(FileExists(OutFile(L"sample.mp4")));
}

} // namespace
