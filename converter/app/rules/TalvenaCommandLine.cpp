/*
 * Parses the converter's arguments into sources, an output folder and the usage and subfolder
 * flags, and builds the message about unknown arguments. Parse adds to the members and never
 * clears them, so calling it again adds to what is already there. UnknownArgumentsText reads
 * m_unknown, so it only has something to say after Parse.
 */
#include "TalvenaCommandLine.h"

namespace {

bool IsLed(const CString& argument)
{
    return !argument.IsEmpty() && (argument[0] == L'-' || argument[0] == L'/');
}

} // namespace

int CTalvenaCommandLine::Parse(int argc, const wchar_t* const* argv, const LeadArgumentResolver& resolve)
{
    if (argc < 2)
        return 0;
    // What a led argument names when it is a path; empty for a switch.
    const auto pathOf = [&](const CString& argument) { return resolve ? resolve(argument) : CString(); };
    for (int i = 1; i < argc; ++i) {
        // A null argv entry is read as an empty argument, which is not led and so becomes an empty
        // source.
        const CString argument = argv[i] ? argv[i] : L"";
        if (!IsLed(argument)) {
            m_sources.Add(argument);
            continue;
        }
        const CString name = argument.Mid(1);
        if (name == L"?" || name == L"h") {
            m_usage = 1;
        } else if (name == L"o") {
            if (i + 1 < argc) {
                const CString folder = argv[++i] ? argv[i] : L"";
                // A folder that starts with '-' or '/' is passed to the resolver, and the text as
                // given is used when the resolver names no path; a "/o" with nothing after it
                // leaves the folder unchanged.
                const CString path = IsLed(folder) ? pathOf(folder) : CString();
                m_outputFolder = path.IsEmpty() ? folder : path;
            }
        } else if (name == L"s") {
            m_scanSubfolders = 1;
        } else {
            const CString path = pathOf(argument);
            if (path.IsEmpty())
                m_unknown.Add(argument);
            else
                m_sources.Add(path);
        }
    }
    return 1;
}

const wchar_t* CTalvenaCommandLine::UsageText()
{
    return L"Usage: Talvena <source file1> [<source file2> <source file3> ...] [/o <output folder>] [/s] [/?]\n\n"
           L"/o  the folder the videos go to\n"
           L"/s  the subfolders of the folders given are read too\n"
           L"/?  shows this message";
}

CString CTalvenaCommandLine::UnknownArgumentsText() const
{
    if (m_unknown.GetSize() == 0)
        return CString();
    CString text = m_unknown.GetSize() == 1 ? L"This argument is neither a switch nor a file, and is left out:\n"
                                            : L"These arguments are neither switches nor files, and are left out:\n";
    for (int i = 0; i < m_unknown.GetSize(); ++i)
        text += L"\n" + m_unknown[i];
    // The usage text is added at the end, so the user sees the valid switches.
    return text + L"\n\n" + UsageText();
}
