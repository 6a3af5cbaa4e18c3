#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>

#ifdef _WIN32
#include <windows.h>

#include "UnixLinks.h"
#endif

#include "TempFiles.h"
#include "ViewerFiles.h"
#include "ViewerTestSupport.h"

namespace {

constexpr int64_t kMinute = 60 * ViewerFiles::kStampTicksPerSecond;

// Keeps a file from being read for a while: another program has it open alone (natively, where
// nothing refuses a reader, a folder stands in its place meanwhile).
class UnreadableFile {
public:
    explicit UnreadableFile(const std::filesystem::path& path) : m_path(path)
    {
#ifdef _WIN32
        // Its writer may keep writing; nobody else may read it.
        m_handle = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
#else
        std::filesystem::rename(path, Aside());
        std::filesystem::create_directory(path);
#endif
    }
    ~UnreadableFile()
    {
#ifdef _WIN32
        ::CloseHandle(m_handle);
#else
        std::filesystem::remove(m_path);
        std::filesystem::rename(Aside(), m_path);
#endif
    }

private:
    std::filesystem::path m_path;
#ifdef _WIN32
    HANDLE m_handle;
#else
    std::filesystem::path Aside() const { return m_path.string() + ".aside"; }
#endif
};

class TempFilesTest : public ScratchFolderTest {
protected:
    void Touch(const std::string& name, const char* text = "x")
    {
        std::filesystem::create_directories((m_folder / name).parent_path());
        std::ofstream(m_folder / name) << text;
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(m_folder / name); }
    // A thumbnail as the playlist writer makes one.
    static CString Write(CTempFiles& files, const CString& folder) { return files.WriteNewFile(folder, "jpeg"); }
    static bool None(std::vector<CString>&) { return true; }
    static CTempFiles::KeepList Keep(const CString& path)
    {
        return [path](std::vector<CString>& kept) {
            kept.push_back(path);
            return true;
        };
    }
    // Where the records are: beside the default playlist.
    CString Data() const { return Path("data"); }
    std::string Record(const char* name = "TempFiles.txt") const
    {
        std::string bytes;
        ViewerFiles::ReadAll(ViewerFiles::JoinPath(Data(), CString::FromUtf8(name)), bytes);
        return bytes;
    }
    void WriteRecord(const char* name, const std::string& lines)
    {
        std::filesystem::create_directories(m_folder / "data");
        std::ofstream(m_folder / "data" / name, std::ios::binary) << lines;
    }
    // A line of the record for a file the viewer made, empty, at `made` and then wrote `size` bytes into.
    static std::string MadeLine(const CString& path, int64_t size, int64_t made)
    {
        return "F\t" + std::to_string(size) + "\t" + std::to_string(made) + "\t" + path.ToUtf8() + "\n";
    }
    static ViewerFiles::FileStamp Stamp(const CString& path)
    {
        ViewerFiles::FileStamp stamp;
        ViewerFiles::StampOf(path, stamp);
        return stamp;
    }
    // The line of the record that notes the file as it is now.
    static std::string LineOf(const CString& path) { return MadeLine(path, Stamp(path).size, Stamp(path).time); }
    static CString In(const CString& folder, const CString& name) { return ViewerFiles::JoinPath(folder, name); }
};

TEST_F(TempFilesTest, FilesGoIntoFoldersOfTheirOwnThatStaySmall)
{
    const CString temp = Path("temp");
    const int perFolder = CTempFiles::kFilesPerFolder;
    CString lastOfFolder;
    lastOfFolder.Format(L"%08d", perFolder - 1);
    struct Case {
        const char* what;
        std::vector<const char*> there;   // before the run
        int files;
        const wchar_t* folderOfLast;
        CString nameOfLast;
    } const cases[] = {
        {"the first file", {}, 1, L"Thumbs.00000", L"00000000"},
        {"a full folder", {}, perFolder, L"Thumbs.00000", lastOfFolder},
        {"one more begins the next", {}, perFolder + 1, L"Thumbs.00001", L"00000000"},
        {"a folder of that name is there already", {"Thumbs.00000/00000007", "Thumbs.00001/x"}, 1, L"Thumbs.00002",
         L"00000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(m_folder / "temp");
        for (const char* name : c.there)
            Touch(std::string("temp/") + name, "someone's");
        CTempFiles files;
        CString last;
        for (int i = 0; i < c.files; i++)
            last = Write(files, temp);
        EXPECT_EQ(last, In(In(temp, c.folderOfLast), c.nameOfLast));
        EXPECT_EQ(ViewerFiles::FileSize(last), 4);
        for (const auto& entry : std::filesystem::directory_iterator(m_folder / "temp")) {
            const auto count = std::distance(std::filesystem::directory_iterator(entry.path()), {});
            EXPECT_LE(count, perFolder) << entry.path().filename();
        }
        for (const char* name : c.there)
            EXPECT_TRUE(Exists(std::string("temp/") + name)) << name;
    }
}

TEST_F(TempFilesTest, MissingFoldersAreMade)
{
    CTempFiles files;
    const CString folder = Path("a/b/c");
    EXPECT_EQ(Write(files, folder), In(In(folder, L"Thumbs.00000"), L"00000000"));
    EXPECT_TRUE(ViewerFiles::FolderExists(folder));
    EXPECT_TRUE(Write(files, CString()).IsEmpty());
}

TEST_F(TempFilesTest, OnlyFilesTheViewerWroteAreDeleted)
{
    // A folder set by hand, holding the user's files: names of eight digits among them.
    Touch("00000000", "the user's");
    Touch("20240101", "the user's");
    Touch("notes.txt", "the user's");
    Touch("Thumbs.00000/00000000", "the user's, in a folder of the viewer's kind of name");
    CTempFiles files;
    const CString one = Write(files, Folder()), two = Write(files, Folder());
    EXPECT_EQ(ViewerFiles::FolderPart(one), In(Folder(), L"Thumbs.00001"));
    files.DeleteAllBut(Folder(), None);
    EXPECT_FALSE(ViewerFiles::PathExists(one));
    EXPECT_FALSE(ViewerFiles::PathExists(two));
    EXPECT_FALSE(Exists("Thumbs.00001")) << "the folder it made for them, empty now";
    for (const char* name : {"00000000", "20240101", "notes.txt", "Thumbs.00000/00000000"})
        EXPECT_TRUE(Exists(name)) << name;
    EXPECT_TRUE(ViewerFiles::FolderExists(Folder())) << "a folder the viewer did not make stays";
}

TEST_F(TempFilesTest, FilesASavedListNamesStayAndTheRecordCarriesThemToTheNextRun)
{
    // The temporary folder by default beside the record, or one set by hand.
    for (const bool byDefault : {true, false}) {
        SCOPED_TRACE(byDefault ? "the default folder" : "a folder set by hand");
        std::filesystem::remove_all(m_folder / "data");
        const CString folder = byDefault ? DefaultTempFolder(Data()) : Path("temp");
        CString named, stale;
        {
            CTempFiles run;
            run.Open(Data());
            named = Write(run, folder);
            stale = Write(run, folder);
            run.DeleteAllBut(folder, Keep(named));
            EXPECT_TRUE(ViewerFiles::FileExists(named));
            EXPECT_FALSE(ViewerFiles::PathExists(stale));
        }
        // Between two runs the user puts a file of such a name there: it is not the viewer's.
        const CString users = In(folder, L"00000005");
        ASSERT_TRUE(bool(std::ofstream(ToFsPath(users)) << "the user's"));
        {
            CTempFiles next;
            next.Open(Data());
            next.DeleteAllBut(folder, Keep(named));
            EXPECT_TRUE(ViewerFiles::FileExists(named)) << "still named by the saved list";
            next.DeleteAllBut(folder, None);
            EXPECT_FALSE(ViewerFiles::PathExists(named));
            EXPECT_FALSE(ViewerFiles::PathExists(ViewerFiles::FolderPart(named))) << "its folder, empty now";
            EXPECT_TRUE(ViewerFiles::FileExists(users));
            EXPECT_TRUE(ViewerFiles::FolderExists(folder)) << "not empty, so it stays";
            std::filesystem::remove(ToFsPath(users));
            next.DeleteAllBut(folder, None);
            EXPECT_EQ(ViewerFiles::PathExists(folder), !byDefault)
                << "a folder set by hand stays: that an earlier run made it is only the record's word";
        }
        EXPECT_FALSE(Exists("data/TempFiles.txt")) << "nothing left to remember";
        EXPECT_FALSE(Exists("data/TempFiles.lock"));
    }
}

TEST_F(TempFilesTest, FilesOfARunThatEndedHalfwayAreKnownToTheNext)
{
    CString first, second;
    {
        // Ended before its clean-up, as a killed program: the record has them already.
        CTempFiles run;
        run.Open(Data());
        first = Write(run, Path("temp"));
        second = Write(run, Path("temp"));
    }
    CTempFiles next;
    next.Open(Data());
    next.DeleteAllBut(Path("temp"), None);
    EXPECT_FALSE(ViewerFiles::PathExists(first));
    EXPECT_FALSE(ViewerFiles::PathExists(second));
    EXPECT_FALSE(Exists("temp/Thumbs.00000"));
}

TEST_F(TempFilesTest, TheTemporaryFolderGoesOnceEmptyOnlyWhenItIsTheViewersOwn)
{
    // An earlier run made the folder set by hand and kept a file there, which the next one deletes.
    {
        CTempFiles run;
        run.Open(Data());
        const CString file = Write(run, Path("made/temp"));
        run.DeleteAllBut(Path("made/temp"), Keep(file));
    }
    {
        CTempFiles next;
        next.Open(Data());
        next.DeleteAllBut(Path("made/temp"), None);
    }
    EXPECT_FALSE(Exists("made/temp/Thumbs.00000")) << "the viewer's folder inside it, empty now";
    EXPECT_TRUE(Exists("made/temp")) << "only the record said that the viewer made it";
    // Made in this run, it goes; its parent, made on the way, is not the temporary folder.
    CTempFiles run;
    run.Open(Data());
    Write(run, Path("fresh/temp"));
    run.DeleteAllBut(Path("fresh/temp"), None);
    EXPECT_FALSE(Exists("fresh/temp"));
    EXPECT_TRUE(Exists("fresh"));
}

// A record of an earlier run names a thumbnail the user has since deleted (Temp emptied); the
// viewer makes a new file under that name. What it noted of the new file counts, not the old line:
// the file is deleted however the run goes on.
TEST_F(TempFilesTest, AFileMadeAgainUnderANameOfTheRecordIsKnownAsMadeNow)
{
    const CString temp = Path("temp");
    const CString name = In(In(temp, L"Thumbs.00000"), L"00000000");
    Touch("temp/Thumbs.00000/00000000", "jpeg");
    const ViewerFiles::FileStamp old = Stamp(name);
    enum Then { CLEANED_UP, KEPT_THROUGH_A_CLEAN_UP, ENDED_BEFORE_ITS_CLEAN_UP };
    struct Case {
        const char* what;
        Then then;
    } const cases[] = {
        {"cleaned up by the same run", CLEANED_UP},
        {"kept through a clean-up, the record written again", KEPT_THROUGH_A_CLEAN_UP},
        {"the run ended before its clean-up, the new line after the old", ENDED_BEFORE_ITS_CLEAN_UP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(m_folder / "temp");
        WriteRecord("TempFiles.txt", MadeLine(name, 4, old.time - 10 * kMinute));
        {
            CTempFiles run;
            run.Open(Data());
            ASSERT_EQ(Write(run, temp), name);
            if (c.then == CLEANED_UP)
                run.DeleteAllBut(temp, None);
            if (c.then == KEPT_THROUGH_A_CLEAN_UP)
                run.DeleteAllBut(temp, Keep(name));
        }
        if (c.then != CLEANED_UP) {
            EXPECT_TRUE(ViewerFiles::FileExists(name));
            CTempFiles next;
            next.Open(Data());
            next.DeleteAllBut(temp, None);
        }
        EXPECT_FALSE(ViewerFiles::PathExists(name)) << "left behind, no longer in any record";
        EXPECT_FALSE(Exists("data/TempFiles.txt")) << Record();
    }
}

// Two viewers at once: the user empties Temp while one runs, and the other makes a file under a
// name the first had noted. Once the first has ended, its older line does not replace the making
// the running viewer noted.
TEST_F(TempFilesTest, AnEndedViewersOlderLineDoesNotReplaceAFileMadeSince)
{
    const CString temp = Path("temp");
    CTempFiles running;
    running.Open(Data());
    const CString made = Write(running, temp);
    WriteRecord("TempFiles.2.txt", MadeLine(made, 4, Stamp(made).time - 10 * kMinute));
    running.DeleteAllBut(temp, None);
    EXPECT_FALSE(ViewerFiles::PathExists(made));
    EXPECT_FALSE(Exists("data/TempFiles.2.txt")) << "taken over";
}

// The record is a plain file of the user's profile: damaged, restored from another machine, or of
// an older version. Only a line that names a file where and as the viewer makes it deletes it:
// which folder is its temporary one the settings say, and no line of a record can say otherwise.
TEST_F(TempFilesTest, ARecordDeletesNothingButFilesWhereAndAsTheViewerWroteThem)
{
    const CString temp = Path("temp");
    for (const char* name : {"temp/00000001", "temp/00000002", "temp/00000004", "temp/00000008",
                             "temp/Thumbs.00003/00000001", "elsewhere/00000007", "elsewhere/Thumbs.00000/00000001",
                             "temp/x/Thumbs.00000/00000001", "temp/mine/00000009", "Documents/00000010",
                             "Documents/sub/00000011", "temp/00000012", "temp/00000013", "linked/00000014"})
        Touch(name, "jpeg");
    Touch("temp/00000003", "the user's own, under a name the viewer gave a thumbnail they deleted");
    Touch("temp/00000005", "");
    Touch("temp/00000006", "");
    Touch("thesis.txt", "the user's thesis");
    std::filesystem::create_directories(m_folder / "empty");
    // A link of the viewer's kind of name to a folder of the user's, and a sibling of the temporary
    // folder whose name differs only in case: made as a user of the machine makes them.
#ifdef _WIN32
    UnixLinks links;
    ASSERT_TRUE(links.Make(Path("temp\\Thumbs.00004"), Path("linked")));
    ASSERT_TRUE(UnixLinks::MakeFolder(Folder(), L"Temp"));
#else
    std::filesystem::create_directory_symlink(m_folder / "linked", m_folder / "temp" / "Thumbs.00004");
    std::filesystem::create_directory(m_folder / "Temp");
#endif
    for (const char* name : {"Temp/00000015", "Temp/Thumbs.00000/00000016"})
        Touch(name, "jpeg");
    const std::string lastLineCut = LineOf(Path("temp/00000013"));
    struct Case {
        const char* what;
        const char* file;
        std::string line;
        bool deleted;
    } const cases[] = {
        {"written as noted", "temp/00000001", LineOf(Path("temp/00000001")), true},
        {"written a moment after it was made", "temp/00000002",
         MadeLine(Path("temp/00000002"), 4, Stamp(Path("temp/00000002")).time - ViewerFiles::kStampTicksPerSecond), true},
        {"made, the end came before its bytes", "temp/00000005",
         MadeLine(Path("temp/00000005"), 4, Stamp(Path("temp/00000005")).time), true},
        {"in a folder of the viewer's inside the temporary folder", "temp/Thumbs.00003/00000001",
         LineOf(Path("temp/Thumbs.00003/00000001")), true},
        {"another size under the name", "temp/00000003",
         MadeLine(Path("temp/00000003"), 4, Stamp(Path("temp/00000003")).time), false},
        {"written long after it was made", "temp/00000004",
         MadeLine(Path("temp/00000004"), 4, Stamp(Path("temp/00000004")).time - 10 * kMinute), false},
        {"empty, but made at another time", "temp/00000006",
         MadeLine(Path("temp/00000006"), 4, Stamp(Path("temp/00000006")).time - 1), false},
        {"outside the temporary folder", "elsewhere/00000007", LineOf(Path("elsewhere/00000007")), false},
        {"in a folder of the viewer's kind of name outside it", "elsewhere/Thumbs.00000/00000001",
         LineOf(Path("elsewhere/Thumbs.00000/00000001")), false},
        {"in such a folder deeper inside it", "temp/x/Thumbs.00000/00000001",
         LineOf(Path("temp/x/Thumbs.00000/00000001")), false},
        {"a folder of the user's claimed as the viewer's", "Documents/00000010",
         "D\t" + Path("Documents").ToUtf8() + "\n" + LineOf(Path("Documents/00000010")), false},
        {"a subfolder of it", "Documents/sub/00000011",
         "D\t" + Path("Documents").ToUtf8() + "\n" + "D\t" + Path("Documents/sub").ToUtf8() + "\n" +
             LineOf(Path("Documents/sub/00000011")),
         false},
        {"a folder the user made inside the temporary folder, claimed", "temp/mine/00000009",
         "D\t" + Path("temp/mine").ToUtf8() + "\n" + LineOf(Path("temp/mine/00000009")), false},
        {"a number of 19 digits", "temp/00000012",
         "F\t9223372036854775808\t" + std::to_string(Stamp(Path("temp/00000012")).time) + "\t" +
             Path("temp/00000012").ToUtf8() + "\n",
         false},
        {"the last line still being added", "temp/00000013", lastLineCut.substr(0, lastLineCut.size() - 1), false},
        {"a name the viewer does not give", "thesis.txt", LineOf(Path("thesis.txt")), false},
        {"a relative path", "temp/00000008", MadeLine(L"00000008", 4, Stamp(Path("temp/00000008")).time), false},
        {"an older version's line", "thesis.txt", Path("thesis.txt").ToUtf8() + "\n", false},
        {"a folder the user keeps, empty", "empty", "D\t" + Path("empty").ToUtf8() + "\n", false},
        {"in a link of the viewer's kind of name to somewhere else", "linked/00000014",
         LineOf(Path("temp/Thumbs.00004/00000014")), false},
        {"in a sibling of the temporary folder, named but for case as it is", "Temp/00000015",
         LineOf(Path("Temp/00000015")), false},
        {"in a folder of the viewer's kind of name inside that sibling", "Temp/Thumbs.00000/00000016",
         LineOf(Path("Temp/Thumbs.00000/00000016")), false},
    };
    // A relative path would be taken in the current folder.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(m_folder / "temp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRecord("TempFiles.txt", c.line);
        CTempFiles files;
        files.Open(Data());
        files.DeleteAllBut(temp, None);
        EXPECT_EQ(!Exists(c.file), c.deleted);
        EXPECT_EQ(Record(), "") << "a line that deletes nothing is dropped";
    }
    std::filesystem::current_path(previous);
    EXPECT_TRUE(Exists("thesis.txt"));
    EXPECT_TRUE(Exists("Documents/00000010"));
    EXPECT_TRUE(Exists("temp")) << "a temporary folder the viewer did not make stays";
    EXPECT_TRUE(Exists("temp/mine")) << "and so do folders the user made in it";
}

TEST_F(TempFilesTest, TwoViewersAtOnceDeleteNothingTheOtherMadeOrReads)
{
    const CString temp = Path("temp");
    CTempFiles a;
    a.Open(Data());
    CString ended1, ended2;
    {
        // A viewer that ran beside A and has ended, leaving two thumbnails.
        CTempFiles ended;
        ended.Open(Data());
        EXPECT_NE(ended.GetRecordPath(), a.GetRecordPath());
        ended1 = Write(ended, temp);
        ended2 = Write(ended, temp);
    }
    // A read a saved list that names the first of them.
    a.NoteInUse({ended1});
    CTempFiles b;
    b.Open(Data());
    EXPECT_NE(b.GetRecordPath(), a.GetRecordPath());
    // A has just written a thumbnail that no saved list names yet.
    const CString fresh = Write(a, temp);
    b.DeleteAllBut(temp, None);
    EXPECT_TRUE(ViewerFiles::FileExists(fresh)) << "A made it and runs";
    EXPECT_TRUE(ViewerFiles::FileExists(ended1)) << "A reads it";
    EXPECT_FALSE(ViewerFiles::PathExists(ended2)) << "the ended viewer's, which nobody reads or names";
    // B writes one; A saves its list (naming its own) and cleans up.
    const CString mine = Write(b, temp);
    EXPECT_NE(ViewerFiles::FolderPart(mine), ViewerFiles::FolderPart(fresh)) << "each writes into folders it made";
    a.DeleteAllBut(temp, Keep(fresh));
    EXPECT_TRUE(ViewerFiles::FileExists(mine)) << "B made it and runs";
    EXPECT_TRUE(ViewerFiles::FileExists(ended1));
    EXPECT_TRUE(ViewerFiles::FileExists(fresh));
}

TEST_F(TempFilesTest, TheRecordOfAViewerThatEndedIsTakenOverBeforeTheSavedListIsRead)
{
    const CString temp = Path("temp");
    CTempFiles running;
    running.Open(Data());
    CString named, stale, recordOfEnded;
    {
        CTempFiles ended;
        ended.Open(Data());
        recordOfEnded = ended.GetRecordPath();
        named = Write(ended, temp);
        stale = Write(ended, temp);
    }
    bool takenOver = false;
    running.DeleteAllBut(temp, [&](std::vector<CString>& kept) {
        // The ended viewer saved its list before it let go of its record: the list read now names
        // what it kept.
        takenOver = !ViewerFiles::PathExists(recordOfEnded);
        kept.push_back(named);
        return true;
    });
    EXPECT_TRUE(takenOver);
    EXPECT_TRUE(ViewerFiles::FileExists(named));
    EXPECT_FALSE(ViewerFiles::PathExists(stale));
    EXPECT_NE(Record().find(named.ToUtf8()), std::string::npos) << "the kept file is the running viewer's to delete later";
}

// What cannot be read whole decides nothing: an ended viewer's record stays for a later clean-up,
// and neither a running viewer's record nor the saved playlist that cannot be read lets anything go.
TEST_F(TempFilesTest, NothingIsDeletedOnARecordOrListThatCannotBeReadWhole)
{
    const CString temp = Path("temp");
    CString endedFile;
    {
        CTempFiles ended;
        ended.Open(Data());
        endedFile = Write(ended, temp);
        ended.NoteInUse({Path("in use")});   // its record stays when it ends
    }
    ASSERT_TRUE(Exists("data/TempFiles.txt"));
    {
        UnreadableFile unreadable(m_folder / "data" / "TempFiles.txt");
        CTempFiles run;
        run.Open(Data());
        EXPECT_EQ(run.GetRecordPath(), ViewerFiles::JoinPath(Data(), L"TempFiles.2.txt"))
            << "the first record could not be read, so it is not this viewer's";
        run.DeleteAllBut(temp, None);
        EXPECT_TRUE(ViewerFiles::FileExists(endedFile)) << "its record could not be taken over";
    }
    ASSERT_TRUE(Exists("data/TempFiles.txt")) << "left for later";

    CTempFiles other, cleaning;
    other.Open(Data());   // takes the ended record over
    const CString othersFile = Write(other, temp);
    cleaning.Open(Data());
    const CString mine = Write(cleaning, temp);
    struct Case {
        const char* what;
        bool unreadableRecord;
        bool listRead;
    } const cases[] = {
        {"a running viewer's record cannot be read", true, true},
        {"the saved playlist cannot be read", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<UnreadableFile> unreadable;
        if (c.unreadableRecord)
            unreadable = std::make_unique<UnreadableFile>(ToFsPath(other.GetRecordPath()));
        cleaning.DeleteAllBut(temp, [&](std::vector<CString>&) { return c.listRead; });
        EXPECT_TRUE(ViewerFiles::FileExists(mine)) << "nothing goes";
        EXPECT_TRUE(ViewerFiles::FileExists(othersFile));
        EXPECT_TRUE(ViewerFiles::FileExists(endedFile));
    }
    other.DeleteAllBut(temp, None);
    EXPECT_FALSE(ViewerFiles::PathExists(endedFile)) << "read whole at last";
    EXPECT_FALSE(ViewerFiles::PathExists(othersFile));
    EXPECT_TRUE(ViewerFiles::FileExists(mine)) << "the cleaning viewer still runs";
}

// A record may hold a path many times over (damaged, or grown by an older version): each file is
// known once, by its latest line; a record past any size the viewer writes is no record of its own.
TEST_F(TempFilesTest, ARecordOfRepeatedLinesIsReadOnceAndAnOversizedOneDecidesNothing)
{
    constexpr int kPaths = 8000;
    std::string lines, latest;
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < kPaths; i++) {
            char name[64];
            std::snprintf(name, sizeof name, "temp/Thumbs.%05d/%08d", i / CTempFiles::kFilesPerFolder,
                          i % CTempFiles::kFilesPerFolder);
            lines += MadeLine(Path(name), 4 + pass, 1000 + pass);
            if (pass == 1)
                latest += MadeLine(Path(name), 5, 1001);
        }
    WriteRecord("TempFiles.txt", lines);
    {
        CTempFiles run;
        run.Open(Data());
        EXPECT_EQ(run.GetRecordPath(), ViewerFiles::JoinPath(Data(), L"TempFiles.txt"));
        EXPECT_TRUE(Record() == latest) << "the record taken up holds " << Record().size() << " bytes, "
                                        << latest.size() << " expected";
    }
    std::filesystem::remove_all(m_folder / "data");

    // An ended viewer's record, its one true line followed by more than any record holds.
    Touch("temp/00000001", "jpeg");
    std::string oversized = LineOf(Path("temp/00000001"));
    const std::string filler = "U\t" + Path("temp/00000002").ToUtf8() + "\n";
    while (oversized.size() <= CTempFiles::kMaxRecordBytes)
        oversized += filler;
    WriteRecord("TempFiles.txt", oversized);
    CTempFiles run;
    run.Open(Data());
    EXPECT_EQ(run.GetRecordPath(), ViewerFiles::JoinPath(Data(), L"TempFiles.2.txt")) << "not taken up";
    run.DeleteAllBut(Path("temp"), None);
    EXPECT_TRUE(Exists("temp/00000001")) << "deleted on the word of a record larger than any the viewer writes";
    EXPECT_TRUE(Exists("data/TempFiles.txt")) << "left as it is";
}

// A lock that cannot be opened (a folder stands under its name, or the disk refuses it) tells
// nothing of a viewer: the clean-up goes on, sparing what its record names, unless that record is
// there and cannot be read.
TEST_F(TempFilesTest, ALockThatCannotBeOpenedStopsACleanUpOnlyWhereItsRecordCannotBeRead)
{
    const CString temp = Path("temp");
    enum Text { NONE, READABLE, UNREADABLE };
    struct Case {
        const char* what;
        Text text;
        bool cleaned;
    } const cases[] = {
        {"no record beside it", NONE, true},
        {"a record that reads whole", READABLE, true},
        {"a record that cannot be read", UNREADABLE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(m_folder / "data");
        std::filesystem::remove_all(m_folder / "temp");
        std::filesystem::create_directories(m_folder / "data" / "TempFiles.7.lock");
        Touch("temp/00000001", "jpeg");
        if (c.text != NONE)
            WriteRecord("TempFiles.7.txt", LineOf(Path("temp/00000001")));
        std::unique_ptr<UnreadableFile> unreadable;
        if (c.text == UNREADABLE)
            unreadable = std::make_unique<UnreadableFile>(m_folder / "data" / "TempFiles.7.txt");
        CTempFiles run;
        run.Open(Data());
        const CString mine = Write(run, temp);
        run.DeleteAllBut(temp, None);
        EXPECT_EQ(!ViewerFiles::PathExists(mine), c.cleaned);
        EXPECT_TRUE(Exists("temp/00000001")) << "named by the record beside the lock";
    }
}

// A record is replaced whole while another viewer may be reading it: the reader sees the old lines
// or the new ones, never some of each.
TEST_F(TempFilesTest, AReaderSeesARecordAsItWasOrAsItIsNeverAMix)
{
    const CString path = Path("record.txt");
    std::string before, after;
    for (int i = 0; i < 2000; i++) {
        before += "F\t4\t1000\t" + Path("temp/old").ToUtf8() + std::to_string(i) + "\n";
        after += "F\t4\t2000\t" + Path("temp/new").ToUtf8() + std::to_string(i) + "\n";
    }
    CSharedText writer;
    ASSERT_TRUE(writer.Replace(path, before));
    std::atomic<bool> done{false}, seenBoth{false};
    int replaced = 0, failed = 0;
    const std::string* current = &before;
    // At least 200 replacements, and on until the reader has seen each text (or for long). One
    // may fail while the reader has the text open: the text stays as it was.
    std::thread replacing([&] {
        for (; replaced < 200 || (!seenBoth && replaced < 20000); replaced++) {
            const std::string& text = replaced % 2 ? before : after;
            if (writer.Replace(path, text))
                current = &text;
            else
                failed++;
        }
        done = true;
    });
    int reads = 0, mixed = 0, unread = 0, old = 0, fresh = 0;
    while (!done) {
        seenBoth = old > 0 && fresh > 0;
        std::string seen;
        if (!CSharedText::Read(path, seen, CTempFiles::kMaxRecordBytes))
            unread++;
        else if (seen == before)
            old++;
        else if (seen == after)
            fresh++;
        else
            mixed++;
        reads++;
    }
    replacing.join();
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
    EXPECT_EQ(unread, 0) << "of " << reads << " reads";
    EXPECT_TRUE(old > 0 && fresh > 0) << reads << " reads saw the old text " << old << " times, the new " << fresh
                                      << "; " << failed << " of " << replaced << " replacements failed";
    std::string last;
    ASSERT_TRUE(CSharedText::Read(path, last, CTempFiles::kMaxRecordBytes));
    EXPECT_TRUE(last == *current) << "the text is not the one last replaced";
}

} // namespace
