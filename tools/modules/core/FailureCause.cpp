/*
 * Reads an ffmpeg log line by line and turns it into an encoder exit code. A full disk on any line
 * wins at once; after that, a write error on a line naming an output, then a read error on a line
 * naming an input. UnwrittenOutputExitCode runs that check without inputs, then looks for an
 * output that failed to be written or closed. FfmpegInputs takes the input paths from the
 * arguments.
 */
#include "FailureCause.h"

#include <sstream>

#include "EncoderExitCodes.h"

namespace {

// ffmpeg writes the system's words after the file's path ("PATH: Read-only file system"), or
// after a note on the file that names it.
const char* const kFull[] = {"No space left on device", "Disk quota exceeded", "File too large"};
// The permission and missing-file words are also in kUnreadable; the path the line names decides
// which list counts.
const char* const kNotWritable[] = {"Read-only file system", "Permission denied", "Operation not permitted",
                                    "No such file or directory", "Is a directory"};
const char* const kUnwritten[] = {"Error writing", "Error closing"};
const char* const kUnreadable[] = {"Invalid data found when processing input", "Permission denied",
                                   "Operation not permitted", "No such file or directory", "Input/output error",
                                   "End of file"};

template <size_t N>
bool HasAny(const std::string& line, const char* const (&words)[N])
{
    for (const char* word : words)
        if (line.find(word) != std::string::npos)
            return true;
    return false;
}

bool NamesAny(const std::string& line, const std::vector<std::string>& paths)
{
    // An empty path is skipped, since finding an empty string matches every line.
    for (const std::string& path : paths)
        if (!path.empty() && line.find(path) != std::string::npos)
            return true;
    return false;
}

} // namespace

int FailureExitCode(const std::string& log, const std::vector<std::string>& inputs,
                    const std::vector<std::string>& outputs)
{
    bool notWritable = false, unreadable = false;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        // A full disk shows where the writing stopped, whatever file the line names.
        if (HasAny(line, kFull))
            return ENCODER_EXIT_DISK_FULL;
        // Both flags gather over the whole log, so a later full disk still wins and an unwritable
        // output outranks an unreadable input whatever their order.
        notWritable = notWritable || (NamesAny(line, outputs) && HasAny(line, kNotWritable));
        unreadable = unreadable || (NamesAny(line, inputs) && HasAny(line, kUnreadable));
    }
    if (notWritable)
        return ENCODER_EXIT_OUTPUT_NOT_WRITABLE;
    return unreadable ? ENCODER_EXIT_SOURCE_UNREADABLE : ENCODER_EXIT_FAILED;
}

int UnwrittenOutputExitCode(const std::string& log, const std::vector<std::string>& outputs)
{
    // With no inputs, only a full disk or an unwritable output can come back here.
    const int cause = FailureExitCode(log, {}, outputs);
    if (cause != ENCODER_EXIT_FAILED)
        return cause;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (NamesAny(line, outputs) && HasAny(line, kUnwritten))
            return ENCODER_EXIT_FAILED;
    return ENCODER_EXIT_DONE;
}

std::vector<std::string> FfmpegInputs(const std::vector<std::string>& arguments)
{
    std::vector<std::string> inputs;
    // The bound leaves out a trailing "-i", and ++i steps over the path it takes, so
    // {"-y","-i","a.gif","out.mp4"} gives {"a.gif"}.
    for (size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "-i")
            inputs.push_back(arguments[++i]);
    return inputs;
}
