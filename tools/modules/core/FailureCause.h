#pragma once
// Why an ffmpeg run failed, in terms a user can act on, read from its log: the output's disk is
// full, the output cannot be written where it goes, or the input cannot be read.
#include <string>
#include <vector>

// The encoder exit code for the failure (EncoderExitCodes.h): ENCODER_EXIT_DISK_FULL,
// ENCODER_EXIT_OUTPUT_NOT_WRITABLE, ENCODER_EXIT_SOURCE_UNREADABLE, or ENCODER_EXIT_FAILED when
// the log names none of these. Inputs and outputs are the paths as ffmpeg was given them.
int FailureExitCode(const std::string& log, const std::vector<std::string>& inputs,
                    const std::vector<std::string>& outputs);

// For a run that ffmpeg ended with 0: whether its log shows the output was not written whole
// after all (ffmpeg 5 ends so when only the end of a file could not be written). The exit code
// as above, or ENCODER_EXIT_DONE when the log shows no such thing.
int UnwrittenOutputExitCode(const std::string& log, const std::vector<std::string>& outputs);

// The files ffmpeg's arguments read: every argument after "-i".
std::vector<std::string> FfmpegInputs(const std::vector<std::string>& arguments);
