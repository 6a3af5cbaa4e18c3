// Why a run failed, read from ffmpeg's own log as it writes it when a disk fills up, a folder is
// read-only, or an input cannot be read.
#include "EncoderExitCodes.h"
#include "FailureCause.h"

#include <gtest/gtest.h>

namespace {

// The input and output paths that every case is judged against; an error naming any other path, as
// in "an error of another file", is expected to fall to ENCODER_EXIT_FAILED.
const std::vector<std::string> kInputs = {"/tmp/in/clip.gif"};
// The output name holds brackets and a space, so the logs must match it exactly as written.
const std::vector<std::string> kOutputs = {"/mnt/out/[Converting] clip.mp4"};

// Expected grouping: a full disk gives DISK_FULL; a read-only, denied or missing output folder
// gives OUTPUT_NOT_WRITABLE; a bad or denied input gives SOURCE_UNREADABLE; anything else, an
// empty log included, gives FAILED.
TEST(FailureCause, ReadFromTheLog)
{
    struct Case {
        const char* name;
        const char* log;
        int code;
    } const cases[] = {
        {"disk full while writing",
         "Input #0, gif, from '/tmp/in/clip.gif':\n"
         "av_interleaved_write_frame(): No space left on device\n"
         "Error writing trailer of /mnt/out/[Converting] clip.mp4: No space left on device\n"
         "Conversion failed!\n",
         ENCODER_EXIT_DISK_FULL},
        {"read-only folder",
         "Input #0, gif, from '/tmp/in/clip.gif':\n/mnt/out/[Converting] clip.mp4: Read-only file system\n",
         ENCODER_EXIT_OUTPUT_NOT_WRITABLE},
        {"folder not writable, newer wording",
         "[out#0/mp4 @ 0x1] Error opening output /mnt/out/[Converting] clip.mp4: Permission denied\n"
         "Error opening output file /mnt/out/[Converting] clip.mp4.\n",
         ENCODER_EXIT_OUTPUT_NOT_WRITABLE},
        {"folder gone", "/mnt/out/[Converting] clip.mp4: No such file or directory\n",
         ENCODER_EXIT_OUTPUT_NOT_WRITABLE},
        {"input no GIF", "/tmp/in/clip.gif: Invalid data found when processing input\n",
         ENCODER_EXIT_SOURCE_UNREADABLE},
        {"input not readable", "/tmp/in/clip.gif: Permission denied\n", ENCODER_EXIT_SOURCE_UNREADABLE},
        {"other failure",
         "Input #0, gif, from '/tmp/in/clip.gif':\nOutput #0, mp4, to '/mnt/out/[Converting] clip.mp4':\n"
         "[h263 @ 0x1] width and height must be a multiple of 4\nConversion failed!\n",
         ENCODER_EXIT_FAILED},
        {"an error of another file", "/tmp/elsewhere.mp4: Permission denied\n", ENCODER_EXIT_FAILED},
        {"empty log", "", ENCODER_EXIT_FAILED},
    };
    // Each expectation carries the case name, so a failure says which log went wrong.
    for (const Case& c : cases)
        EXPECT_EQ(c.code, FailureExitCode(c.log, kInputs, kOutputs)) << c.name;
}

// UnwrittenOutputExitCode takes only the outputs: it judges a log whose run ended well, where a
// trailer error with no space means DISK_FULL, any other trailer error means FAILED, and a closing
// progress line means DONE.
TEST(FailureCause, AnOutputNotWrittenWholeThoughFfmpegEndedWell)
{
    struct Case {
        const char* name;
        const char* log;
        int code;
    } const cases[] = {
        // ffmpeg 5 ends with 0 when only the second pass of "+faststart" meets the full disk.
        {"the end of the file on a full disk",
         "[mp4 @ 0x1] Starting second pass: moving the moov atom to the beginning of the file\n"
         "Error writing trailer of /mnt/out/[Converting] clip.mp4: No space left on device\n"
         "Error closing file /mnt/out/[Converting] clip.mp4: No space left on device\n",
         ENCODER_EXIT_DISK_FULL},
        {"the end of the file otherwise", "Error writing trailer of /mnt/out/[Converting] clip.mp4: Input/output error\n",
         ENCODER_EXIT_FAILED},
        {"a whole output",
         "Output #0, mp4, to '/mnt/out/[Converting] clip.mp4':\n/tmp/in/clip.gif: End of file\n"
         "frame=   20 fps=0.0 q=-1.0 Lsize=       5kB time=00:00:01.70\n",
         ENCODER_EXIT_DONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.code, UnwrittenOutputExitCode(c.log, kOutputs)) << c.name;
}

TEST(FailureCause, InputsAreTheFilesAfterEachInputOption)
{
    // Only the argument after each "-i" counts, so "5", "1" and the output "/o.mp4" are left out,
    // giving "/a.gif" then "/b.wav" in order.
    EXPECT_EQ((std::vector<std::string>{"/a.gif", "/b.wav"}),
              FfmpegInputs({"-min_delay", "5", "-i", "/a.gif", "-itsoffset", "1", "-i", "/b.wav", "-y", "/o.mp4"}));
    // A final "-i" with nothing after it adds no input.
    EXPECT_TRUE(FfmpegInputs({"-y", "/o.mp4", "-i"}).empty());
}

} // namespace
