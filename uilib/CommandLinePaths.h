#pragma once
// How both programs read the arguments of their command lines that begin with "-" or "/". Under
// Wine a Unix shell hands on Unix paths ("/tmp/x.gif"), which look like switches: such an argument
// is a path when it names an existing file or folder, or holds a further "/" (no switch does);
// anything else is a switch.
#include "CString.h"

// The path the argument (whole, with its lead character) names: the Windows form of a Unix path,
// or the argument made full; empty when it is a switch, or not led by "-" or "/".
CString LeadArgumentPath(const CString& argument);

// The path made full against the current folder; the path itself when that fails.
CString FullArgumentPath(const CString& path);

// The Windows path of a Unix one under Wine (empty elsewhere, or when it has none).
CString DosPathOfUnixPath(const CString& path);
