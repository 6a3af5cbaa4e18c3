/*
 * Checks how CTalvenaCommandLine::Parse splits argument lists into sources, an output folder,
 * usage and scan flags, and unknown arguments. The lists come from a table and are parsed with a
 * small path resolver. A program name is put in front of each list, as in a real argv, so each
 * table row gives only the arguments after it. Two further tests check the text listing unknown
 * arguments and the usage text, which must match exactly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TalvenaCommandLine.h"

namespace {

// One table row: the expected return of Parse and every field the test reads afterwards, with
// usage and scan compared as ints against the parser's members.
struct ParseCase {
    const char* name;
    std::vector<const wchar_t*> args;  // without the program
    // Expected return of Parse: 0 for the empty argument list, 1 for every other row here.
    int result;
    std::vector<const wchar_t*> sources;
    const wchar_t* outputFolder;
    int usage;
    int scan;
    // Arguments the parser set aside, expected in the order they were given.
    std::vector<const wchar_t*> unknown;
};

// Paths as the program's resolver gives them: "/tmp/..." Unix paths and the existing "-clip.gif".
CString ResolveForTest(const CString& argument)
{
    // "/tmp/..." gets a "Z:" drive in front, so "/tmp/out" becomes "Z:/tmp/out", and "-clip.gif"
    // maps to an absolute path. Everything else gets an empty string; by the table, plain names
    // then stay as typed, while a slash-led one such as "/path.gif" becomes unknown.
    if (argument.Left(5) == L"/tmp/")
        return L"Z:" + argument;
    return argument == L"-clip.gif" ? CString(L"C:\\work\\-clip.gif") : CString();
}

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, GivesSourcesFolderAndFlags)
{
    const ParseCase& c = GetParam();
    // The program name at index 0 makes the table's arguments start at index 1, as Parse expects
    // of argv.
    std::vector<const wchar_t*> argv{L"Talvena.exe"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    CTalvenaCommandLine line;
    EXPECT_EQ(c.result, line.Parse(static_cast<int>(argv.size()), argv.data(), ResolveForTest));
    // ASSERT rather than EXPECT, so the loop below never indexes past m_sources.
    ASSERT_EQ(static_cast<int>(c.sources.size()), line.m_sources.GetSize());
    for (size_t i = 0; i < c.sources.size(); ++i)
        EXPECT_STREQ(c.sources[i], line.m_sources[static_cast<int>(i)].GetString());
    EXPECT_STREQ(c.outputFolder, line.m_outputFolder.GetString());
    EXPECT_EQ(c.usage, line.m_usage);
    EXPECT_EQ(c.scan, line.m_scanSubfolders);
    ASSERT_EQ(static_cast<int>(c.unknown.size()), line.m_unknown.GetSize());
    for (size_t i = 0; i < c.unknown.size(); ++i)
        EXPECT_STREQ(c.unknown[i], line.m_unknown[static_cast<int>(i)].GetString());
}

// By these rows, /o takes the next argument even when it looks like a path, and a trailing /o is
// dropped without being listed as unknown. Switches match only as single lower-case letters led by
// / or -.
const ParseCase kParseCases[] = {
    {"NoArguments", {}, 0, {}, L"", 0, 0, {}},
    {"SourcesInOrder", {L"b.gif", L"a.gif"}, 1, {L"b.gif", L"a.gif"}, L"", 0, 0, {}},
    {"OutputFolderTakesNextArgument", {L"a.gif", L"/o", L"C:\\out", L"b.gif"}, 1, {L"a.gif", L"b.gif"}, L"C:\\out", 0, 0, {}},
    {"DashWorksLikeSlash", {L"-o", L"out", L"-s"}, 1, {}, L"out", 0, 1, {}},
    {"OutputSwitchLastIsIgnored", {L"a.gif", L"/o"}, 1, {L"a.gif"}, L"", 0, 0, {}},
    {"UpperCaseSwitchIsUnknown", {L"/O", L"x.gif"}, 1, {L"x.gif"}, L"", 0, 0, {L"/O"}},
    {"WholeWordSwitchIsUnknown", {L"/help", L"/out"}, 1, {}, L"", 0, 0, {L"/help", L"/out"}},
    {"QuestionMarkAsksForUsage", {L"a.gif", L"/?"}, 1, {L"a.gif"}, L"", 1, 0, {}},
    {"HAsksForUsage", {L"-h"}, 1, {}, L"", 1, 0, {}},
    // Led like a switch, but a file that exists or a Unix path: a source.
    {"ExistingHyphenFileIsASource", {L"-clip.gif", L"/path.gif"}, 1, {L"C:\\work\\-clip.gif"}, L"", 0, 0,
     {L"/path.gif"}},
    {"UnixPathsAreSources", {L"/tmp/x/sample.gif", L"/o", L"/tmp/out"}, 1, {L"Z:/tmp/x/sample.gif"}, L"Z:/tmp/out", 0,
     0, {}},
    {"ScanSwitch", {L"/s", L"folder"}, 1, {L"folder"}, L"", 0, 1, {}},
};

// The lambda names each instance after its row's name, so those names must stay unique and use
// only letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineParse, ::testing::ValuesIn(kParseCases),
                         [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(CommandLineUsage, UnknownArgumentsAreNamedWithTheUsage)
{
    const wchar_t* argv[] = {L"Talvena.exe", L"/frobnicate", L"a.gif", L"-x"};
    CTalvenaCommandLine line;
    // The three-argument form of Parse, without a resolver; "a.gif" is not reported, while both
    // switch-like words are, one per line after the heading and followed by the usage text.
    line.Parse(4, argv);
    EXPECT_EQ(CString(L"These arguments are neither switches nor files, and are left out:\n\n/frobnicate\n-x\n\n") +
                  CTalvenaCommandLine::UsageText(),
              line.UnknownArgumentsText());
    CTalvenaCommandLine known;
    const wchar_t* plain[] = {L"Talvena.exe", L"a.gif", L"/s"};
    known.Parse(3, plain);
    // With no unknown argument the whole text is empty, and the usage text is not appended either.
    EXPECT_TRUE(known.UnknownArgumentsText().IsEmpty());
}

TEST(CommandLineUsage, NamesTheSwitches)
{
    // No trailing newline is expected, and the unknown-arguments text above appends this text
    // right after its blank line.
    EXPECT_STREQ(L"Usage: Talvena <source file1> [<source file2> <source file3> ...] [/o <output folder>] [/s] [/?]\n\n"
                 L"/o  the folder the videos go to\n"
                 L"/s  the subfolders of the folders given are read too\n"
                 L"/?  shows this message",
                 CTalvenaCommandLine::UsageText());
}

} // namespace
