#pragma once
// The states a conversion job moves through, and how each shows in its row: status text,
// colour and state image. Portable.
#include <cstdint>

#include "CString.h"

enum : int {
    JOB_STARTED = 1,
    JOB_PREPARING = 10,
    JOB_OUTPUT_NAMED = 11,
    JOB_CONVERTING = 20,
    JOB_OUTPUT_WRITTEN = 21,
    JOB_COMPLETED = 100,
    JOB_CANCELED = 120,
    JOB_SKIPPED_EXISTS = 121,
    JOB_FAILED = 140,
    JOB_SOURCE_MISSING = 141,
    JOB_SOURCE_UNSUPPORTED = 142,
    JOB_FOLDER_FAILED = 143,
    JOB_ENCODE_FAILED = 144,
    // Encoder failures with a cause the user can act on.
    JOB_DISK_FULL = 145,
    JOB_OUTPUT_NOT_WRITABLE = 146,
    JOB_SOURCE_UNREADABLE = 147,
    JOB_PROGRAM_MISSING = 148,  // the encoder or the probe is not where it was looked for
};

// What a state changes in its row; null text, colour -1 and image -1 leave the row as it was.
struct JobStateLook {
    const wchar_t* text;
    int32_t colour;  // 0x00BBGGRR
    int image;
};

JobStateLook GetJobStateLook(int state);

// The failed states: the row then shows nothing of an output, which never stays.
bool IsJobFailure(int state);
// The failed state for an encoder that ended with the exit code: its cause where the code names
// one, else the format could not be made.
int EncoderFailureState(int exitCode);

// The row's words for a sibling program that is missing ("the encoder", its full path).
CString ProgramMissingText(const wchar_t* role, const CString& path);
// The row's words for a completed conversion whose source ends early, after so many whole frames.
CString SourceEndsEarlyText(int framesRead);
