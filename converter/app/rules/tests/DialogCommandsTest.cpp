/*
 * Tests the dialog's decision rules as plain functions of state. They cover which commands
 * GetCommandRule enables for a DialogCommandState, which row may be removed, how pasted text and
 * file URLs become paths, what happens when a batch finishes, when a thumbnail is grabbed, and how
 * failed opens are reported. Idle, Running and RowRunning each build on the one before and change
 * only the fields that set them apart, so a table row reads as a difference from them. Only return
 * values are checked, and no window is made.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DialogCommands.h"
#include "PathLists.h"
#include "ThumbnailBox.h"

namespace {

// The three moments the dialog is in: nothing running, a run going on, and a run whose current
// row is the one the user selected.
DialogCommandState Idle()
{
    // Three rows, one of them selected and not the current conversion, a format chosen and a
    // folder typed; every "enabled" in the tables below rests on these defaults.
    DialogCommandState s;
    s.rows = 3;
    s.selected = 1;
    s.selectedOtherThanCurrent = true;
    s.hasFormat = true;
    s.outputFolderEmpty = false;
    return s;
}

DialogCommandState Running()
{
    DialogCommandState s = Idle();
    s.converting = true;
    return s;
}

DialogCommandState RowRunning()
{
    // The selected row is now the one being converted, which is what turns off remove, advanced
    // options and media info in the table below.
    DialogCommandState s = Running();
    s.firstSelectedIsCurrent = true;
    s.selectedOtherThanCurrent = false;
    return s;
}

// Expected enabled flag of one command id in each of the three states.
struct RuleCase {
    unsigned id;
    bool idle;
    bool running;
    bool rowRunning;
};

TEST(DialogCommands, EachCommandInTheThreeStates)
{
    // Settings commands are off during a run and the list and view commands stay on. Row commands
    // that would touch the running row turn off only in RowRunning.
    const RuleCase cases[] = {
        {ID_CONVERT_MENU, true, false, false},
        {ID_STOP_MENU, false, true, true},
        {IDC_ADVANCED, true, false, false},
        {IDC_BROWSE, true, false, false},
        {IDC_OPEN_FOLDER, true, true, true},
        {IDC_SAME_AS_INPUT, true, false, false},
        {IDC_CLOSE_WHEN_DONE, true, true, true},
        {IDC_ADD_TO_ITUNES, true, true, true},
        {ID_FORMAT_MANAGER, true, false, false},
        {ID_AUTO_PLAY, true, true, true},
        {ID_AUTO_OPEN, true, true, true},
        {ID_SHUTDOWN_WHEN_DONE, true, true, true},
        {ID_ADD_GIF, true, true, true},
        {ID_ADD_FOLDER, true, true, true},
        {ID_EDIT_PASTE_FILES, true, true, true},
        {ID_REMOVE, true, true, false},
        {ID_REMOVE_ALL, true, true, true},
        {ID_ADVANCED_OPTIONS, true, true, false},
        {ID_MEDIA_INFO, true, true, false},
        {ID_PLAY_INPUT, true, true, true},
        {ID_OPEN_INPUT_FOLDER, true, true, true},
        {ID_OPEN_OUTPUT_FOLDER, true, true, true},
        {ID_SELECT_ALL_ROWS, true, true, true},
        {ID_MINIMIZE_RESTORE, true, true, true},
        {ID_MORE, true, true, true},
        {ID_MENU, true, true, true},
        // Nothing completed yet: the output commands wait.
        {ID_PLAY_OUTPUT, false, false, false},
        {ID_PLAY_ALL_OUTPUTS, false, false, false},
        {ID_COPY_OUTPUT, false, false, false},
        {ID_COPY_ALL_OUTPUTS, false, false, false},
        {ID_ADD_TO_ITUNES_ROW, false, false, false},
        {ID_ADD_ALL_TO_ITUNES, false, false, false},
        {ID_RENAME_OUTPUT, false, false, false},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.id);
        // Any rule but Enabled counts as off here; NotRuled is checked on its own below.
        EXPECT_EQ(c.idle, GetCommandRule(c.id, Idle()) == CommandRule::Enabled);
        EXPECT_EQ(c.running, GetCommandRule(c.id, Running()) == CommandRule::Enabled);
        EXPECT_EQ(c.rowRunning, GetCommandRule(c.id, RowRunning()) == CommandRule::Enabled);
    }
}

struct StateCase {
    const char* name;
    DialogCommandState state;
    unsigned id;
    bool enabled;
};

// Takes the state by value and returns the changed copy, so each row starts from a fresh builder
// result; the table's captureless lambdas convert to this function pointer.
DialogCommandState With(DialogCommandState s, void (*change)(DialogCommandState&))
{
    change(s);
    return s;
}

TEST(DialogCommands, RulesFollowTheListAndTheChoices)
{
    // Each row changes one state field and checks the one command it should affect, for example
    // Remove All turning off when only the running row is left.
    const StateCase cases[] = {
        {"empty list: no convert", With(Idle(), [](DialogCommandState& s) { s.rows = 0; s.selected = 0; }), ID_CONVERT_MENU, false},
        {"empty list: no remove all", With(Idle(), [](DialogCommandState& s) { s.rows = 0; }), ID_REMOVE_ALL, false},
        {"only the running row left", With(Running(), [](DialogCommandState& s) { s.rows = 1; }), ID_REMOVE_ALL, false},
        {"no selection: no remove", With(Idle(), [](DialogCommandState& s) { s.selected = 0; s.selectedOtherThanCurrent = false; }), ID_REMOVE, false},
        {"no selection: no play input", With(Idle(), [](DialogCommandState& s) { s.selected = 0; }), ID_PLAY_INPUT, false},
        {"no selection: no media info", With(Idle(), [](DialogCommandState& s) { s.selected = 0; }), ID_MEDIA_INFO, false},
        {"same as input: no browse", With(Idle(), [](DialogCommandState& s) { s.sameAsInput = true; }), IDC_BROWSE, false},
        {"no format: no advanced", With(Idle(), [](DialogCommandState& s) { s.hasFormat = false; }), IDC_ADVANCED, false},
        {"empty folder text: no open", With(Idle(), [](DialogCommandState& s) { s.outputFolderEmpty = true; }), IDC_OPEN_FOLDER, false},
        {"completed row: play", With(Idle(), [](DialogCommandState& s) { s.firstSelectedCompleted = true; }), ID_PLAY_OUTPUT, true},
        {"completed row: rename", With(Idle(), [](DialogCommandState& s) { s.firstSelectedCompleted = true; }), ID_RENAME_OUTPUT, true},
        {"completed row still finishing: no rename", With(RowRunning(), [](DialogCommandState& s) { s.firstSelectedCompleted = true; }), ID_RENAME_OUTPUT, false},
        {"one completed: play all", With(Running(), [](DialogCommandState& s) { s.anyCompleted = true; }), ID_PLAY_ALL_OUTPUTS, true},
        {"one completed: copy all", With(Idle(), [](DialogCommandState& s) { s.anyCompleted = true; }), ID_COPY_ALL_OUTPUTS, true},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.enabled, GetCommandRule(c.id, c.state) == CommandRule::Enabled);
    }
}

TEST(DialogCommands, UnknownIdsAreNotRuled)
{
    // Ids without a rule, the spare tool id included, give NotRuled rather than a disabled rule.
    EXPECT_EQ(CommandRule::NotRuled, GetCommandRule(ID_LIST_TOOL_SPARE, Idle()));
    EXPECT_EQ(CommandRule::NotRuled, GetCommandRule(12345, Idle()));
}

TEST(DialogCommands, TheRowUnderConversionIsNeverRemoved)
{
    // By the test name and these calls, a row is kept only when it matches the second argument
    // while the third is true; -1 there matches no row.
    EXPECT_TRUE(IsRowRemovable(2, 2, false));
    EXPECT_FALSE(IsRowRemovable(2, 2, true));
    EXPECT_TRUE(IsRowRemovable(1, 2, true));
    EXPECT_TRUE(IsRowRemovable(0, -1, true));
}

struct PathCase {
    std::wstring text;
    std::vector<std::wstring> paths;
};

TEST(PathLists, PastedTextGivesItsPaths)
{
    // A 600-character name checks that a long pasted path comes through whole.
    const std::wstring longName(600, L'a');
    // Lines split on CR, LF or both and are trimmed. Quoted names may hold blanks and several may
    // share a line. An unclosed quote runs to the line's end, and empty quotes give nothing. File
    // URLs are percent-decoded as UTF-8 into drive, UNC or Unix paths; "localhost" in any case is
    // dropped, "c|" reads as a drive, and a broken escape such as "%2" is kept as typed.
    const PathCase cases[] = {
        {L"", {}},
        {L"\r\n\n  \r\n", {}},
        {L"C:\\a.gif", {L"C:\\a.gif"}},
        {L"C:\\a.gif\r\nC:\\b c.gif\nD:\\d.gif\r", {L"C:\\a.gif", L"C:\\b c.gif", L"D:\\d.gif"}},
        {L"  C:\\a.gif  \n\tC:\\b.gif", {L"C:\\a.gif", L"C:\\b.gif"}},
        {L"\"C:\\a b.gif\"", {L"C:\\a b.gif"}},
        {L"\"C:\\a.gif\" \"C:\\b.gif\"", {L"C:\\a.gif", L"C:\\b.gif"}},
        {L"\"C:\\open.gif", {L"C:\\open.gif"}},
        {L"\"\" \"  \"", {}},
        {L"file:///C:/My%20Pictures/x.gif", {L"C:\\My Pictures\\x.gif"}},
        {L"file:///Z:/tmp/%C3%A9t%C3%A9.gif", {L"Z:\\tmp\\\u00e9t\u00e9.gif"}},
        {L"file://server/share/y.gif", {L"\\\\server\\share\\y.gif"}},
        // Unix paths, as Linux file managers give them, stay Unix paths for Wine to map.
        {L"file:///tmp/x/hat.gif", {L"/tmp/x/hat.gif"}},
        {L"file://localhost/tmp/x/hat%20b.gif", {L"/tmp/x/hat b.gif"}},
        {L"file://LocalHost/C:/x.gif", {L"C:\\x.gif"}},
        {L"file:///c|/x.gif", {L"c:\\x.gif"}},
        {L"FILE:///C:/x%2.gif", {L"C:\\x%2.gif"}},
        {L"C:\\" + longName + L".gif", {L"C:\\" + longName + L".gif"}},
    };
    for (const PathCase& c : cases) {
        // The trace shows at most 80 bytes of the input's UTF-8, enough to tell the cases apart
        // without printing the long name.
        SCOPED_TRACE(CString(c.text).ToUtf8().substr(0, 80));
        CStringArray paths;
        ParsePathList(CString(c.text), paths);
        // ASSERT so the loop below never reads past the parsed array.
        ASSERT_EQ(c.paths.size(), static_cast<size_t>(paths.GetSize()));
        for (size_t i = 0; i < c.paths.size(); ++i)
            EXPECT_EQ(c.paths[i], paths[static_cast<int>(i)].str());
    }
}

TEST(PathLists, PlainTextIsNoUrl)
{
    // Text that is not a file URL with a path after the host comes back unchanged, a bare
    // "localhost" included.
    EXPECT_EQ(std::wstring(L"file:/x"), PathFromFileUrl(L"file:/x").str());
    EXPECT_EQ(std::wstring(L"file://"), PathFromFileUrl(L"file://").str());
    EXPECT_EQ(std::wstring(L"file://localhost"), PathFromFileUrl(L"file://localhost").str());
    EXPECT_EQ(std::wstring(L"C:\\x.gif"), PathFromFileUrl(L"C:\\x.gif").str());
}

TEST(PathLists, QuotedListForTheViewer)
{
    // Every path is quoted, even one without blanks, and the quoted paths are joined by single
    // blanks; an empty list gives an empty string.
    CStringArray paths;
    EXPECT_EQ(std::wstring(), QuotePathList(paths).str());
    paths.Add(L"C:\\a b.gif");
    paths.Add(L"C:\\c.gif");
    EXPECT_EQ(std::wstring(L"\"C:\\a b.gif\" \"C:\\c.gif\""), QuotePathList(paths).str());
}

} // namespace

namespace {

struct FinishCase {
    bool shutdown, autoPlay, autoOpen, close;
    unsigned flags;
    bool play, open, closes;
};

TEST(FinishActions, ShutDownStandsAloneAndNeverForces)
{
    // Shutdown replaces every other finish action, even when all of them are chosen. Without it,
    // play and open follow their options and close follows the last flag. The flags are checked
    // against the bit the EWX_FORCE message names, which must never be set.
    const FinishCase cases[] = {
        {false, false, false, false, 0, false, false, false},
        {false, true, false, false, 0, true, false, false},
        {false, false, true, true, 0, false, true, true},
        {false, true, true, true, 0, true, true, true},
        {true, true, true, true, kShutdownPowerOff, false, false, false},
        {true, false, false, false, kShutdownPowerOff, false, false, false},
    };
    for (const FinishCase& c : cases) {
        const FinishActions a = GetFinishActions(c.shutdown, c.autoPlay, c.autoOpen, c.close);
        EXPECT_EQ(c.flags, a.shutdownFlags);
        EXPECT_EQ(0u, a.shutdownFlags & 0x4u) << "EWX_FORCE";
        EXPECT_EQ(c.play, a.playOutputs);
        EXPECT_EQ(c.open, a.openOutputFolder);
        EXPECT_EQ(c.closes, a.closeWindow);
    }
}

TEST(ThumbnailGrab, ShortOutputsAreGrabbedAtTheStart)
{
    struct Case {
        // In these rows, 100 ms is chosen only from 200 ms on with at least three frames; fewer
        // frames, shorter clips, and an unknown or negative duration give 0.
        int64_t durationUs, frames;
        int ms;
    } cases[] = {
        {0, 0, 0},          // not known
        {-1, 5, 0},
        {100000, 1, 0},     // one frame of 100 ms
        {5000000, 1, 0},    // one frame held long
        {40000, 2, 0},
        {199999, 3, 0},
        {200000, 3, 100},
        {4000000, 40, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ms, ThumbnailGrabTimeMs(c.durationUs, c.frames)) << c.durationUs << " " << c.frames;
}

TEST(DialogCommands, PlayTellsWhichFilesDidNotOpenAndWhy)
{
    // The heading depends on noProgram and on one file or several, and is followed by one path per
    // line with no trailing newline.
    struct Case {
        std::vector<const wchar_t*> files;
        bool noProgram;
        const wchar_t* text;
    } const cases[] = {
        {{L"C:\\out\\a.mp4"}, true, L"No program is set to open this file:\nC:\\out\\a.mp4"},
        {{L"C:\\a.mp4", L"C:\\b.avi"}, true, L"No program is set to open these files:\nC:\\a.mp4\nC:\\b.avi"},
        {{L"C:\\a.gif"}, false, L"This file could not be opened:\nC:\\a.gif"},
        {{L"C:\\a.mp4", L"C:\\b.mp4"}, false, L"These files could not be opened:\nC:\\a.mp4\nC:\\b.mp4"},
    };
    for (const Case& c : cases) {
        CStringArray files;
        for (const wchar_t* file : c.files)
            files.Add(file);
        EXPECT_EQ(std::wstring(c.text), UnopenedFilesMessage(files, c.noProgram).str());
    }
}

} // namespace
