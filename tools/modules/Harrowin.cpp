// Harrowin: the converter's probe. "Harrowin INPUT -o XMLPATH [more options]" describes the
// input and writes the "MediaInfo" XML document to XMLPATH: a GIF from its own blocks, anything
// else with the system's ffprobe (run through the unixrun helper beside it). Options after
// these are accepted and not used. Containers whose length ffprobe only estimates (MPEG program
// and transport streams), or that state none (SWF), are measured from their packets, in a second
// run of ffprobe.
// Exit codes: 0 written, 1 the input cannot be described, 2 bad command line, 3 cannot run ffprobe.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GifTiming.h"
#include "ProbeTranslation.h"
#include "RunTimes.h"
#include "UnixChild.h"

namespace {

void Report(const std::string& text)
{
    std::fprintf(stderr, "Harrowin: %s\n", text.c_str());
}

// The first argument that is no option, and the one after "-o".
bool ReadArguments(int argc, wchar_t** argv, CString& input, CString& xmlPath)
{
    for (int i = 1; i < argc; ++i) {
        const CString arg = argv[i];
        if (arg == L"-o" && i + 1 < argc)
            xmlPath = argv[++i];
        else if (input.IsEmpty() && !arg.IsEmpty() && arg[0] != L'-')
            input = arg;
    }
    return !input.IsEmpty() && !xmlPath.IsEmpty();
}

// A GIF's description read here, as ffprobe would give it: a probe of a source costs no start
// of ffprobe, whose libraries alone take longer to load than the whole GIF to read.
bool DescribeGifFile(const CString& input, std::string& xml)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    FILE* file = GetFileAttributesExW(input, GetFileExInfoStandard, &data) ? _wfopen(input, L"rb") : nullptr;
    if (!file)
        return false;
    CGifTiming timing;
    const bool gif = ReadGifTimingFile(file, timing);
    std::fclose(file);
    if (gif)
        xml = DescribeGif(timing, (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    return gif;
}

bool WriteDescription(const CString& xmlPath, const std::string& xml)
{
    if (WriteWholeFile(xmlPath, xml))
        return true;
    Report("cannot write " + xmlPath.ToUtf8());
    return false;
}

// Runs ffprobe with the arguments through the helper; its output, or false with its words on
// why it failed. `started` tells whether ffprobe could be run at all.
bool RunFfprobe(const std::vector<std::string>& arguments, std::string& output, std::string& failure, bool& started)
{
    CUnixChild child;
    std::vector<std::string> argv = {"ffprobe", "-v", "error"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    started = child.Create() == 0 && child.Start(argv, {}) == 0;
    if (!started) {
        failure = child.GetError().ToUtf8();
        return false;
    }
    child.WaitDone(INFINITE);
    output = child.ReadJobFile(L"stdout");
    if (child.GetExitCode() == 0)
        return true;
    failure = child.GetStatus() + ": " + child.ReadJobFile(L"stderr");
    return false;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    CRunTimes times("Harrowin");
    CString input, xmlPath;
    if (!ReadArguments(argc, argv, input, xmlPath)) {
        Report("usage: Harrowin INPUT -o XMLPATH");
        return 2;
    }
    std::string unixInput;
    if (GetFileAttributesW(input) == INVALID_FILE_ATTRIBUTES || !CUnixChild::ToUnixPath(input, unixInput)) {
        Report("no such file: " + input.ToUtf8());
        return 1;
    }
    std::string xml;
    times.SetRole("gif");
    if (DescribeGifFile(input, xml))
        return WriteDescription(xmlPath, xml) ? 0 : 1;
    times.SetRole("ffprobe");
    std::string described, failure;
    bool started = false;
    if (!RunFfprobe({"-print_format", "xml", "-show_format", "-show_streams", "-count_packets", unixInput}, described,
                    failure, started)) {
        Report(failure);
        return started ? 1 : 3;
    }
    // A length the container only estimates is measured from the packets themselves.
    std::string packets;
    if (NeedsPacketTimes(described) &&
        !RunFfprobe({"-print_format", "xml", "-show_entries", "packet=stream_index,pts_time,dts_time,duration_time,size",
                     unixInput},
                    packets, failure, started)) {
        Report(failure);
        return started ? 1 : 3;
    }
    if (!TranslateProbeXml(described, xml, packets)) {
        Report("not an ffprobe description: " + described.substr(0, 200));
        return 1;
    }
    return WriteDescription(xmlPath, xml) ? 0 : 1;
}
