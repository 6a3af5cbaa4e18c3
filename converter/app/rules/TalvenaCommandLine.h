#pragma once
// The converter's command line: source files, "/o <folder>" for the output folder, "/s" to scan
// given folders' subfolders, "/?" or "/h" for the usage message. Portable.
#include <functional>

#include "CString.h"
#include "Collections.h"

// The path an argument led by "-" or "/" names (a Unix path as Wine hands it on, or an existing
// file), or empty when it is a switch.
using LeadArgumentResolver = std::function<CString(const CString& argument)>;

class CTalvenaCommandLine {
public:
    virtual ~CTalvenaCommandLine() = default;
    // Arguments 1 to argc-1: a known switch after "-" or "/" (compared whole and
    // case-sensitively) is taken as such; any other argument so led is a source when the resolver
    // names a path for it, else it is kept among the unknown ones. 0 when there are no arguments,
    // else 1.
    virtual int Parse(int argc, const wchar_t* const* argv, const LeadArgumentResolver& resolve = nullptr);

    static const wchar_t* UsageText();
    // What the program says of the unknown arguments; empty when there are none.
    CString UnknownArgumentsText() const;

    int m_usage = 0;
    CStringArray m_sources;
    CString m_outputFolder;
    int m_scanSubfolders = 0;
    CStringArray m_unknown;  // neither a known switch nor a path
};
