/*
 * Checks how a job's state becomes what its row shows: each state's text, colour and image, the
 * state an encoder's exit code names, which states are failures, the wording for a missing program
 * or a short source, and how thumbnails fit a box whose sides are bounded.
 */
#include <gtest/gtest.h>

#include "JobStates.h"
#include "ThumbnailBox.h"

namespace {

// One expected look. A null text means no text, and -1 is what the unknown states 0 and 99 get for
// colour or image.
struct LookCase {
    int state;
    const wchar_t* text;
    int32_t colour;
    int image;
};

TEST(JobStates, EachStateShowsItsTextColourAndImage)
{
    // The states that name or write the output expect the same look as an unknown state, while
    // JOB_STARTED keeps image 0.
    const LookCase cases[] = {
        {JOB_STARTED, nullptr, -1, 0},
        {JOB_PREPARING, L"Preparing...", 0x0080FF, 0},
        {JOB_OUTPUT_NAMED, nullptr, -1, -1},
        {JOB_CONVERTING, L"Converting...", 0xFFA000, 0},
        {JOB_OUTPUT_WRITTEN, nullptr, -1, -1},
        {JOB_COMPLETED, L"Completed.", -1, 1},
        {JOB_CANCELED, L"Canceled.", -1, 4},
        {JOB_SKIPPED_EXISTS, L"Canceled: file already exists.", -1, 2},
        {JOB_FAILED, L"Failed!", -1, 3},
        {JOB_SOURCE_MISSING, L"Failed: source file not exists.", -1, 3},
        {JOB_SOURCE_UNSUPPORTED, L"Failed: source file not supported.", -1, 3},
        {JOB_FOLDER_FAILED, L"Failed: can't create output folder.", -1, 3},
        {JOB_ENCODE_FAILED, L"Failed: can't convert to the specified format.", -1, 3},
        {JOB_DISK_FULL, L"Failed: the output disk is full.", -1, 3},
        {JOB_OUTPUT_NOT_WRITABLE, L"Failed: can't write to the output folder.", -1, 3},
        {JOB_SOURCE_UNREADABLE, L"Failed: can't read the source file.", -1, 3},
        {JOB_PROGRAM_MISSING, L"Failed: a program of the converter is missing.", -1, 3},
        {0, nullptr, -1, -1},
        {99, nullptr, -1, -1},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.state);
        const JobStateLook look = GetJobStateLook(c.state);
        if (c.text)
            EXPECT_STREQ(c.text, look.text);
        else
            EXPECT_EQ(nullptr, look.text);
        EXPECT_EQ(c.colour, look.colour);
        EXPECT_EQ(c.image, look.image);
    }
}

TEST(JobStates, EncoderExitCodesNameTheCauseOfAFailure)
{
    // Only exit codes 4, 5 and 6 name a cause; every other code, including 0 and -1, falls back to
    // the general encode failure.
    const int expected[][2] = {{0, JOB_ENCODE_FAILED},   {1, JOB_ENCODE_FAILED},       {2, JOB_ENCODE_FAILED},
                               {3, JOB_ENCODE_FAILED},   {4, JOB_DISK_FULL},           {5, JOB_OUTPUT_NOT_WRITABLE},
                               {6, JOB_SOURCE_UNREADABLE}, {7, JOB_ENCODE_FAILED},     {-1, JOB_ENCODE_FAILED}};
    for (const auto& pair : expected)
        EXPECT_EQ(pair[1], EncoderFailureState(pair[0])) << pair[0];
    // Treats the failure states as one run of numbers from JOB_FAILED to JOB_PROGRAM_MISSING, so a
    // failure state numbered outside that run is not checked here.
    for (int state = JOB_FAILED; state <= JOB_PROGRAM_MISSING; ++state)
        EXPECT_TRUE(IsJobFailure(state)) << state;
    // Finished, skipped and in-progress states are not failures, and neither is an unknown number
    // such as 149.
    for (int state : {int(JOB_COMPLETED), int(JOB_CANCELED), int(JOB_SKIPPED_EXISTS), int(JOB_CONVERTING), 149})
        EXPECT_FALSE(IsJobFailure(state)) << state;
}

TEST(JobStates, RowWordsForAMissingProgramAndASourceThatEndsEarly)
{
    // A full path is split into the file name and its folder; a bare file name is said to be in
    // the program's folder.
    EXPECT_EQ(CString(L"Failed: can't find the encoder Tollwick.exe in C:\\Talvena\\Modules."),
              ProgramMissingText(L"encoder", L"C:\\Talvena\\Modules\\Tollwick.exe"));
    EXPECT_EQ(CString(L"Failed: can't find the probe Harrowin.exe in the program's folder."),
              ProgramMissingText(L"probe", L"Harrowin.exe"));
    // The count picks the noun: 1 frame, but 0 and 19 frames.
    EXPECT_EQ(CString(L"Completed. The source file ends early: 19 frames read."), SourceEndsEarlyText(19));
    EXPECT_EQ(CString(L"Completed. The source file ends early: 1 frame read."), SourceEndsEarlyText(1));
    EXPECT_EQ(CString(L"Completed. The source file ends early: 0 frames read."), SourceEndsEarlyText(0));
}

struct FitCase {
    int width, height, boxWidth, boxHeight;
    bool shrinks;
    int fitWidth, fitHeight;
};

TEST(ThumbnailBox, PicturesShrinkInProportionButNeverGrow)
{
    // Example: 300x200 into 120x60 scales by the smaller of 120/300 = 0.4 and 60/200 = 0.3, giving
    // 90x60. For 1000x1 the scaled height would round to 0, so 1 is expected. A picture that
    // already fits, or has a side of 0, comes back unchanged with false.
    const FitCase cases[] = {
        {400, 100, 100, 100, true, 100, 25},
        {100, 400, 100, 100, true, 25, 100},
        {50, 80, 100, 100, false, 50, 80},
        {100, 100, 100, 100, false, 100, 100},
        {300, 200, 120, 60, true, 90, 60},     // taller than the box's ratio: height decides
        {1000, 1, 100, 100, true, 100, 1},     // never a side of 0
        {1, 1000, 100, 100, true, 1, 100},
        {0, 10, 100, 100, false, 0, 10},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " in " << c.boxWidth << "x" << c.boxHeight);
        int w = -1, h = -1;
        EXPECT_EQ(c.shrinks, FitThumbnailSize(c.width, c.height, c.boxWidth, c.boxHeight, w, h));
        EXPECT_EQ(c.fitWidth, w);
        EXPECT_EQ(c.fitHeight, h);
    }
}

TEST(ThumbnailBox, SidesFromTheSettingsAreBounded)
{
    // Zero, negative and huge sides, up to the largest int, land on the bounds; a side inside them
    // stays as it is.
    EXPECT_EQ(kMinThumbnailSide, BoundThumbnailSide(0));
    EXPECT_EQ(kMinThumbnailSide, BoundThumbnailSide(-40));
    EXPECT_EQ(100, BoundThumbnailSide(100));
    EXPECT_EQ(kMaxThumbnailSide, BoundThumbnailSide(100000));
    EXPECT_EQ(kMaxThumbnailSide, BoundThumbnailSide(0x7FFFFFFF));
}

} // namespace
