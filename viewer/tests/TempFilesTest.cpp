#include <gtest/gtest.h>

#include <fstream>

#include "TempFiles.h"
#include "ViewerFiles.h"
#include "ViewerTestSupport.h"

namespace {

class TempFilesTest : public ScratchFolderTest {
protected:
    void Touch(const std::string& name, const char* text = "x") { std::ofstream(m_folder / name) << text; }
    bool Exists(const std::string& name) const { return std::filesystem::exists(m_folder / name); }
    // A thumbnail as the playlist writer makes one: a new name, then the file.
    CString Write(CTempFiles& files, const CString& folder)
    {
        CString path = files.NewFilePath(folder);
        std::ofstream(ToFsPath(path)) << "jpeg";
        return path;
    }
};

TEST_F(TempFilesTest, NewNamesSkipTheOnesInUseAndThoseGivenBefore)
{
    CTempFiles files;
    const CString folder = Path("temp");
    ASSERT_TRUE(ViewerFiles::CreateFolderTree(folder));
    Touch("temp/00000000");
    Touch("temp/00000001");
    const CString made = files.NewFilePath(folder);
    EXPECT_EQ(made, ViewerFiles::JoinPath(folder, L"00000002"));
    EXPECT_EQ(ViewerFiles::FileSize(made), 0) << "made at once, so no one else takes the name meanwhile";
    EXPECT_EQ(files.NewFilePath(folder), ViewerFiles::JoinPath(folder, L"00000003"));
}

TEST_F(TempFilesTest, MissingFoldersAreMade)
{
    CTempFiles files;
    const CString folder = Path("a/b/c");
    EXPECT_EQ(files.NewFilePath(folder), ViewerFiles::JoinPath(folder, L"00000000"));
    EXPECT_TRUE(ViewerFiles::FolderExists(folder));
    EXPECT_TRUE(files.NewFilePath(CString()).IsEmpty());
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
    files.DeleteAllBut({});
    EXPECT_FALSE(ViewerFiles::PathExists(one));
    EXPECT_FALSE(ViewerFiles::PathExists(two));
    for (const char* name : {"00000000", "20240101", "notes.txt"})
        EXPECT_TRUE(Exists(name)) << name;
    EXPECT_TRUE(ViewerFiles::FolderExists(Folder())) << "a folder the viewer did not make stays";
}

TEST_F(TempFilesTest, FilesASavedListNamesStayAndTheRecordCarriesThemToTheNextRun)
{
    const CString folder = Path("temp"), record = Path("TempFiles.txt");
    CString named, stale;
    {
        CTempFiles run;
        run.m_strRecordPath = record;
        named = Write(run, folder);
        stale = Write(run, folder);
        run.DeleteAllBut({named});
        EXPECT_TRUE(ViewerFiles::FileExists(named));
        EXPECT_FALSE(ViewerFiles::PathExists(stale));
    }
    // Between two runs the user puts a file of such a name there: it is not the viewer's.
    Touch("temp/00000005", "the user's");
    CTempFiles next;
    next.m_strRecordPath = record;
    next.DeleteAllBut({named});
    EXPECT_TRUE(ViewerFiles::FileExists(named)) << "still named by the saved list";
    next.DeleteAllBut({});
    EXPECT_FALSE(ViewerFiles::PathExists(named));
    EXPECT_TRUE(Exists("temp/00000005"));
    EXPECT_TRUE(ViewerFiles::FolderExists(folder)) << "the folder it made is not empty, so it stays";
    std::filesystem::remove(m_folder / "temp" / "00000005");
    next.DeleteAllBut({});
    EXPECT_FALSE(ViewerFiles::PathExists(folder));
    EXPECT_FALSE(ViewerFiles::PathExists(record)) << "nothing left to remember";
}

TEST_F(TempFilesTest, FilesOfARunThatEndedHalfwayAreKnownToTheNext)
{
    const CString record = Path("TempFiles.txt");
    CString first, second;
    {
        // Ended before its clean-up, as a killed program: the record has them already.
        CTempFiles run;
        run.m_strRecordPath = record;
        first = Write(run, Path("temp"));
        second = Write(run, Path("temp"));
    }
    CTempFiles next;
    next.m_strRecordPath = record;
    next.DeleteAllBut({});
    EXPECT_FALSE(ViewerFiles::PathExists(first));
    EXPECT_FALSE(ViewerFiles::PathExists(second));
    EXPECT_FALSE(Exists("temp"));
}

TEST_F(TempFilesTest, AFolderTheViewerMadeGoesOnceEmpty)
{
    const CString record = Path("TempFiles.txt");
    {
        CTempFiles run;
        run.m_strRecordPath = record;
        const CString file = Write(run, Path("made/temp"));
        run.DeleteAllBut({file});
    }
    EXPECT_TRUE(Exists("made/temp/00000000"));
    CTempFiles next;
    next.m_strRecordPath = record;
    next.DeleteAllBut({});
    EXPECT_FALSE(Exists("made/temp")) << "the folder it made, empty now";
    EXPECT_TRUE(Exists("made")) << "its parent was made on the way, but is not the temporary folder";
}

} // namespace
