/*
 * Maps job state codes to how their rows look, tells failed states from the rest, turns an encoder
 * exit code into a failure state and builds the two status texts that carry details.
 * GetJobStateLook scans a fixed table, and a state that is not in it, such as JOB_OUTPUT_NAMED or
 * JOB_OUTPUT_WRITTEN, gets a look that changes nothing. IsJobFailure depends on the failed states
 * being numbered without gaps from JOB_FAILED to JOB_PROGRAM_MISSING.
 */
#include "JobStates.h"

#include "EncoderExitCodes.h"

namespace {

struct StateRow {
    int state;
    JobStateLook look;
};

// Completed rows take image 1, skips for an existing file image 2, every failure image 3 and a
// cancel image 4; only the preparing and converting rows set a colour.
const StateRow kStates[] = {
    {JOB_STARTED, {nullptr, -1, 0}},
    {JOB_PREPARING, {L"Preparing...", 0x0080FF, 0}},
    {JOB_CONVERTING, {L"Converting...", 0xFFA000, 0}},
    {JOB_COMPLETED, {L"Completed.", -1, 1}},
    {JOB_CANCELED, {L"Canceled.", -1, 4}},
    {JOB_SKIPPED_EXISTS, {L"Canceled: file already exists.", -1, 2}},
    {JOB_FAILED, {L"Failed!", -1, 3}},
    {JOB_SOURCE_MISSING, {L"Failed: source file not exists.", -1, 3}},
    {JOB_SOURCE_UNSUPPORTED, {L"Failed: source file not supported.", -1, 3}},
    {JOB_FOLDER_FAILED, {L"Failed: can't create output folder.", -1, 3}},
    {JOB_ENCODE_FAILED, {L"Failed: can't convert to the specified format.", -1, 3}},
    {JOB_DISK_FULL, {L"Failed: the output disk is full.", -1, 3}},
    {JOB_OUTPUT_NOT_WRITABLE, {L"Failed: can't write to the output folder.", -1, 3}},
    {JOB_SOURCE_UNREADABLE, {L"Failed: can't read the source file.", -1, 3}},
    {JOB_PROGRAM_MISSING, {L"Failed: a program of the converter is missing.", -1, 3}},
};

} // namespace

JobStateLook GetJobStateLook(int state)
{
    for (const StateRow& row : kStates)
        if (row.state == state)
            return row.look;
    // An unknown state gets null text, colour -1 and image -1, so its row is left as it was;
    // JOB_STARTED differs from this only by setting the image to 0.
    return {nullptr, -1, -1};
}

bool IsJobFailure(int state)
{
    // A new failed state counts as a failure only if its number falls inside this range.
    return state >= JOB_FAILED && state <= JOB_PROGRAM_MISSING;
}

int EncoderFailureState(int exitCode)
{
    switch (exitCode) {
    case ENCODER_EXIT_DISK_FULL:
        return JOB_DISK_FULL;
    case ENCODER_EXIT_OUTPUT_NOT_WRITABLE:
        return JOB_OUTPUT_NOT_WRITABLE;
    case ENCODER_EXIT_SOURCE_UNREADABLE:
        return JOB_SOURCE_UNREADABLE;
    default:
        return JOB_ENCODE_FAILED;
    }
}

CString ProgramMissingText(const wchar_t* role, const CString& path)
{
    // For "C:\bin\enc.exe" the backslash is at 6, which gives "enc.exe" in "C:\bin"; with no
    // backslash (-1) the whole path is the name and the folder reads "the program's folder".
    const int slash = path.ReverseFind(L'\\');
    CString text;
    text.Format(L"Failed: can't find the %s %s in %s.", role, path.Mid(slash + 1).GetString(),
                slash > 0 ? path.Left(slash).GetString() : L"the program's folder");
    return text;
}

CString SourceEndsEarlyText(int framesRead)
{
    CString text;
    // A count of 1 reads "frame"; any other count, 0 included, reads "frames".
    text.Format(L"Completed. The source file ends early: %d frame%s read.", framesRead, framesRead == 1 ? L"" : L"s");
    return text;
}
