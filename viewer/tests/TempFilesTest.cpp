#include <gtest/gtest.h>

#include <fstream>

#include "TempFiles.h"
#include "ViewerFiles.h"
#include "ViewerTestSupport.h"

namespace {

constexpr int64_t kMinute = 60 * ViewerFiles::kStampTicksPerSecond;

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
    static std::vector<CString> None() { return {}; }
    // Where the records are: beside the default playlist.
    CString Data() const { return Path("data"); }
    std::string Record(const char* name = "TempFiles.txt") const
    {
        std::string bytes;
        ViewerFiles::ReadAll(ViewerFiles::JoinPath(Data(), CString::FromUtf8(name)), bytes);
        return bytes;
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
};

TEST_F(TempFilesTest, NewNamesSkipTheOnesInUseAndThoseGivenBefore)
{
    CTempFiles files;
    const CString folder = Path("temp");
    ASSERT_TRUE(ViewerFiles::CreateFolderTree(folder));
    Touch("temp/00000000");
    Touch("temp/00000001");
    const CString made = Write(files, folder);
    EXPECT_EQ(made, ViewerFiles::JoinPath(folder, L"00000002"));
    EXPECT_EQ(ViewerFiles::FileSize(made), 4);
    EXPECT_EQ(Write(files, folder), ViewerFiles::JoinPath(folder, L"00000003"));
}

TEST_F(TempFilesTest, MissingFoldersAreMade)
{
    CTempFiles files;
    const CString folder = Path("a/b/c");
    EXPECT_EQ(Write(files, folder), ViewerFiles::JoinPath(folder, L"00000000"));
    EXPECT_TRUE(ViewerFiles::FolderExists(folder));
    EXPECT_TRUE(Write(files, CString()).IsEmpty());
}

TEST_F(TempFilesTest, OnlyFilesTheViewerWroteAreDeleted)
{
    // A folder set by hand, holding the user's files: names of eight digits among them.
    Touch("00000000", "the user's");
    Touch("20240101", "the user's");
    Touch("notes.txt", "the user's");
    CTempFiles files;
    const CString one = Write(files, Folder()), two = Write(files, Folder());
    EXPECT_EQ(ViewerFiles::FileNamePart(one), CString(L"00000001"));
    files.DeleteAllBut(Folder(), None);
    EXPECT_FALSE(ViewerFiles::PathExists(one));
    EXPECT_FALSE(ViewerFiles::PathExists(two));
    for (const char* name : {"00000000", "20240101", "notes.txt"})
        EXPECT_TRUE(Exists(name)) << name;
    EXPECT_TRUE(ViewerFiles::FolderExists(Folder())) << "a folder the viewer did not make stays";
}

TEST_F(TempFilesTest, FilesASavedListNamesStayAndTheRecordCarriesThemToTheNextRun)
{
    const CString folder = Path("temp");
    CString named, stale;
    {
        CTempFiles run;
        run.Open(Data());
        named = Write(run, folder);
        stale = Write(run, folder);
        run.DeleteAllBut(folder, [&] { return std::vector<CString>{named}; });
        EXPECT_TRUE(ViewerFiles::FileExists(named));
        EXPECT_FALSE(ViewerFiles::PathExists(stale));
    }
    // Between two runs the user puts a file of such a name there: it is not the viewer's.
    Touch("temp/00000005", "the user's");
    {
        CTempFiles next;
        next.Open(Data());
        next.DeleteAllBut(folder, [&] { return std::vector<CString>{named}; });
        EXPECT_TRUE(ViewerFiles::FileExists(named)) << "still named by the saved list";
        next.DeleteAllBut(folder, None);
        EXPECT_FALSE(ViewerFiles::PathExists(named));
        EXPECT_TRUE(Exists("temp/00000005"));
        EXPECT_TRUE(ViewerFiles::FolderExists(folder)) << "the folder it made is not empty, so it stays";
        std::filesystem::remove(m_folder / "temp" / "00000005");
        next.DeleteAllBut(folder, None);
        EXPECT_FALSE(ViewerFiles::PathExists(folder));
    }
    EXPECT_FALSE(Exists("data/TempFiles.txt")) << "nothing left to remember";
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
    EXPECT_FALSE(Exists("temp"));
}

TEST_F(TempFilesTest, AFolderTheViewerMadeGoesOnceEmpty)
{
    {
        CTempFiles run;
        run.Open(Data());
        const CString file = Write(run, Path("made/temp"));
        run.DeleteAllBut(Path("made/temp"), [&] { return std::vector<CString>{file}; });
    }
    EXPECT_TRUE(Exists("made/temp/00000000"));
    CTempFiles next;
    next.Open(Data());
    next.DeleteAllBut(Path("made/temp"), None);
    EXPECT_FALSE(Exists("made/temp")) << "the folder it made, empty now";
    EXPECT_TRUE(Exists("made")) << "its parent was made on the way, but is not the temporary folder";
}

// A record of an earlier run names a thumbnail the user has since deleted (Temp emptied); the
// viewer makes a new file under that name. What it noted of the new file counts, not the old line:
// the file is deleted however the run goes on.
TEST_F(TempFilesTest, AFileMadeAgainUnderANameOfTheRecordIsKnownAsMadeNow)
{
    const CString temp = Path("temp");
    const CString name = ViewerFiles::JoinPath(temp, L"00000000");
    ASSERT_TRUE(ViewerFiles::CreateFolderTree(temp));
    Touch("temp/00000000", "jpeg");
    const ViewerFiles::FileStamp old = Stamp(name);
    std::filesystem::remove(m_folder / "temp" / "00000000");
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
        std::filesystem::create_directories(m_folder / "data");
        std::ofstream(m_folder / "data" / "TempFiles.txt", std::ios::binary) << MadeLine(name, 4, old.time - 10 * kMinute);
        {
            CTempFiles run;
            run.Open(Data());
            ASSERT_EQ(Write(run, temp), name);
            if (c.then == CLEANED_UP)
                run.DeleteAllBut(temp, None);
            if (c.then == KEPT_THROUGH_A_CLEAN_UP)
                run.DeleteAllBut(temp, [&] { return std::vector<CString>{name}; });
        }
        if (c.then != CLEANED_UP) {
            EXPECT_TRUE(ViewerFiles::FileExists(name));
            CTempFiles next;
            next.Open(Data());
            next.DeleteAllBut(temp, None);
        }
        EXPECT_FALSE(ViewerFiles::PathExists(name)) << "left behind, no longer in any record";
        EXPECT_FALSE(Exists("data/TempFiles.txt")) << Record();
        std::filesystem::remove(m_folder / "temp" / "00000000");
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
    std::ofstream(m_folder / "data" / "TempFiles.2.txt", std::ios::binary)
        << MadeLine(made, 4, Stamp(made).time - 10 * kMinute);
    running.DeleteAllBut(temp, None);
    EXPECT_FALSE(ViewerFiles::PathExists(made));
    EXPECT_FALSE(Exists("data/TempFiles.2.txt")) << "taken over";
}

// The record is a plain file of the user's profile: damaged, restored from another machine, or of
// an older version. Only a line that names a file where and as the viewer makes it deletes it.
TEST_F(TempFilesTest, ARecordDeletesNothingButFilesWhereAndAsTheViewerWroteThem)
{
    const CString temp = Path("temp");
    Touch("temp/00000001", "jpeg");
    Touch("temp/00000002", "jpeg");
    Touch("temp/00000003", "the user's own, under a name the viewer gave a thumbnail they deleted");
    Touch("temp/00000004", "jpeg");
    Touch("temp/00000005", "");
    Touch("temp/00000006", "");
    Touch("elsewhere/00000007", "jpeg");
    Touch("temp/00000008", "jpeg");
    Touch("thesis.txt", "the user's thesis");
    std::filesystem::create_directories(m_folder / "empty");
    const ViewerFiles::FileStamp written = Stamp(Path("temp/00000001"));
    struct Case {
        const char* what;
        const char* file;
        std::string line;
        bool deleted;
    } const cases[] = {
        {"written as noted", "temp/00000001", MadeLine(Path("temp/00000001"), 4, written.time), true},
        {"written a moment after it was made", "temp/00000002",
         MadeLine(Path("temp/00000002"), 4, Stamp(Path("temp/00000002")).time - ViewerFiles::kStampTicksPerSecond), true},
        {"made, the end came before its bytes", "temp/00000005",
         MadeLine(Path("temp/00000005"), 4, Stamp(Path("temp/00000005")).time), true},
        {"another size under the name", "temp/00000003",
         MadeLine(Path("temp/00000003"), 4, Stamp(Path("temp/00000003")).time), false},
        {"written long after it was made", "temp/00000004",
         MadeLine(Path("temp/00000004"), 4, Stamp(Path("temp/00000004")).time - 10 * kMinute), false},
        {"empty, but made at another time", "temp/00000006",
         MadeLine(Path("temp/00000006"), 4, Stamp(Path("temp/00000006")).time - 1), false},
        {"outside the temporary folder", "elsewhere/00000007",
         MadeLine(Path("elsewhere/00000007"), 4, Stamp(Path("elsewhere/00000007")).time), false},
        {"a name the viewer does not give", "thesis.txt",
         MadeLine(Path("thesis.txt"), 17, Stamp(Path("thesis.txt")).time), false},
        {"a relative path", "temp/00000008", MadeLine(L"00000008", 4, Stamp(Path("temp/00000008")).time), false},
        {"an older version's line", "thesis.txt", Path("thesis.txt").ToUtf8() + "\n", false},
        {"a folder the user keeps, empty", "empty", "D\t" + Path("empty").ToUtf8() + "\n", false},
    };
    // A relative path would be taken in the current folder.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(m_folder / "temp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(m_folder / "data");
        std::ofstream(m_folder / "data" / "TempFiles.txt", std::ios::binary) << c.line;
        CTempFiles files;
        files.Open(Data());
        files.DeleteAllBut(temp, None);
        EXPECT_EQ(!Exists(c.file), c.deleted);
        EXPECT_EQ(Record(), "") << "a line that deletes nothing is dropped";
    }
    std::filesystem::current_path(previous);
    EXPECT_TRUE(Exists("thesis.txt"));
    EXPECT_TRUE(Exists("temp")) << "a temporary folder the viewer did not make stays";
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
    EXPECT_NE(mine, fresh);
    a.DeleteAllBut(temp, [&] { return std::vector<CString>{fresh}; });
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
    running.DeleteAllBut(temp, [&] {
        // The ended viewer saved its list before it let go of its record: the list read now names
        // what it kept.
        takenOver = !ViewerFiles::PathExists(recordOfEnded);
        return std::vector<CString>{named};
    });
    EXPECT_TRUE(takenOver);
    EXPECT_TRUE(ViewerFiles::FileExists(named));
    EXPECT_FALSE(ViewerFiles::PathExists(stale));
    EXPECT_NE(Record().find(ViewerFiles::FileNamePart(named).ToUtf8()), std::string::npos)
        << "the kept file is the running viewer's to delete later";
}

} // namespace
