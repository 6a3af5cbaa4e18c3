/*
 * Tests that BuildEncoderCommandLine turns a CEncodeOptions record into one command line. The line
 * holds the quoted program path, then items in a fixed order, with input, output, preset and
 * format quoted so the system parser splits them back into exactly the values given. Tail and
 * InputOutput let each case compare only the items after the program. The tests first check the
 * record's own Reset, even-size rounding and extra-option joining, then the CCommandLineBuilder
 * primitives, then whole lines, including the scale/pad fit added to the video filters when a
 * fixed size is set.
 */
#include <algorithm>

#include "ArgvSplit.h"
#include "TestPrint.h"
#include "EncoderCommandLine.h"
#include "FrameFit.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

// The program path contains blanks, so the builder must wrap it in quotes; kQuotedProgram is
// exactly the leading item the line must start with.
const CString kProgram = L"C:\\Program Files\\Talvena\\Modules\\Tollwick.exe";
const CString kQuotedProgram = L"\"C:\\Program Files\\Talvena\\Modules\\Tollwick.exe\"";

// Smallest record that yields a line: only input and output are set, every other field keeps its
// default.
CEncodeOptions InputOutput()
{
    CEncodeOptions o;
    o.m_input = L"C:\\in\\a.gif";
    o.m_output = L"C:\\out\\a.mp4";
    return o;
}

// The command line after the program item.
CString Tail(CEncodeOptions o)
{
    // Checks that the line begins with the quoted program, then skips it and the single blank
    // after it. The record is taken by value, so anything the builder writes back into it stays
    // local to this call.
    const CString line = BuildEncoderCommandLine(kProgram, o);
    EXPECT_EQ(line.Left(kQuotedProgram.GetLength()), kQuotedProgram);
    return line.Mid(kQuotedProgram.GetLength() + 1);
}

TEST(EncodeOptions, Defaults)
{
    // Reset must overwrite values already set, not only fill a fresh record. Index and quality
    // fields return to -1, and the volume to 256, the value whose item is left out of the line
    // (see the "volume 256 gives nothing" case).
    CEncodeOptions o;
    o.m_width = 5;
    o.m_loopCount = 3;
    o.m_extraOptions = L"-x";
    o.Reset();
    EXPECT_EQ(o.m_width, 0);
    EXPECT_EQ(o.m_loopCount, -1);
    EXPECT_EQ(o.m_map1Input, -1);
    EXPECT_EQ(o.m_map2Stream, -1);
    EXPECT_EQ(o.m_videoQuality, -1);
    EXPECT_EQ(o.m_audioQuality, -1);
    EXPECT_EQ(o.m_volume, 256);
    EXPECT_EQ(o.m_volumePercent, 100);
    EXPECT_TRUE(o.m_extraOptions.IsEmpty());
}

TEST(EncodeOptions, MakeEvenSize)
{
    // Only positive odd sizes are rounded down to even: 641x481 gives 640x480 and 1 gives 0, while
    // 2, 0 and -3 stay as they are. The call returns 0 in every case.
    struct Case {
        int width, height, evenWidth, evenHeight;
    } const cases[] = {{641, 481, 640, 480}, {1, 2, 0, 2}, {0, -3, 0, -3}, {720, 576, 720, 576}};
    for (const Case& c : cases) {
        CEncodeOptions o;
        o.m_width = c.width;
        o.m_height = c.height;
        EXPECT_EQ(o.MakeEvenSize(), 0);
        EXPECT_EQ(o.m_width, c.evenWidth);
        EXPECT_EQ(o.m_height, c.evenHeight);
    }
}

TEST(EncodeOptions, AddExtraOptions)
{
    CEncodeOptions o;
    // Null and empty fragments add nothing; later fragments are joined to earlier ones with one
    // blank, in call order.
    o.AddExtraOptions(nullptr);
    o.AddExtraOptions(L"");
    EXPECT_TRUE(o.m_extraOptions.IsEmpty());
    o.AddExtraOptions(L"-movflags +faststart");
    o.AddExtraOptions(L"-pix_fmt yuv411p");
    EXPECT_EQ(o.m_extraOptions, CString(L"-movflags +faststart -pix_fmt yuv411p"));
}

TEST(CommandLineBuilder, SeparatesItemsByOneBlankAndRefusesEmpty)
{
    // Append refuses null or empty text with -1 and adds nothing. AppendFormat with a null switch
    // adds only the formatted value, and an empty formatted value still returns 0 but leaves no
    // item and no trailing blank.
    CCommandLineBuilder line;
    EXPECT_EQ(line.Append(nullptr), -1);
    EXPECT_EQ(line.Append(L""), -1);
    EXPECT_EQ(line.GetText(), CString());
    EXPECT_EQ(line.Append(L"-y"), 0);
    EXPECT_EQ(line.AppendFormat(L"-s", L"%dx%d", 640, 480), 0);
    EXPECT_EQ(line.AppendFormat(nullptr, L"%s", L""), 0);
    EXPECT_EQ(line.GetText(), CString(L"-y -s 640x480"));
}

TEST(EncoderCommandLine, InputAndOutputOnly)
{
    // With only input and output set, -y comes right before the output, and both paths are quoted
    // even without blanks in them.
    EXPECT_EQ(Tail(InputOutput()), CString(L"-i \"C:\\in\\a.gif\" -y \"C:\\out\\a.mp4\""));
}

TEST(EncoderCommandLine, ItemsInTheirFixedOrder)
{
    // Every item is set at once so the expected line fixes their order. Threads, bufsize and the
    // input rate come before the first -i, and the second input's offset comes before its own -i.
    // After them come maps, times, size limit, format and video items, then one -vf chain, the
    // audio items and -af, the extra options, and finally -y with the output.
    CEncodeOptions o = InputOutput();
    o.m_flags = ENCODE_THREADS;
    o.m_threadCount = 2;
    o.m_bufferSize = 4096;
    o.m_inputRateNum = 10;
    o.m_inputRateDen = 1;
    o.m_input2 = L"C:\\in\\b.wav";
    // Times are milliseconds written as h:mm:ss.mmm: 1500 gives 0:00:01.500 and 61000 gives
    // 0:01:01.000.
    o.m_input2Offset = 1500;
    o.m_map1Input = 0;
    o.m_map1Stream = 0;
    o.m_map2Input = 1;
    o.m_map2Stream = 0;
    o.m_startTime = 61000;
    o.m_duration = 5500;
    // A size limit beyond 32 bits is written in full, as 5000000000.
    o.m_sizeLimit = 5000000000LL;
    o.m_target = L"ntsc-dvd";
    o.m_format = L"mp4";
    o.m_loopCount = 0;
    o.m_videoCodec = L"libx264";
    o.m_width = 640;
    o.m_height = 480;
    o.m_aspectNum = 4;
    o.m_aspectDen = 3;
    o.m_rateNum = 30000;
    o.m_rateDen = 1001;
    o.m_videoBitRate = 1000000;
    o.m_videoQuality = 3;
    o.m_frameCount = 100;
    o.m_videoPreset = L"libx264-fast";
    // Crop is written as width:height:x:y, giving crop=320:240:1:2 from these four fields.
    o.m_cropX = 1;
    o.m_cropY = 2;
    o.m_cropWidth = 320;
    o.m_cropHeight = 240;
    // The -vf chain keeps this order: crop, the turn (90 gives transpose=1), vflip, negate, then
    // the scale/pad fit into the 640x480 box.
    o.m_rotation = 90;
    o.m_vflip = 1;
    o.m_negate = 1;
    o.m_audioCodec = L"libfdk_aac";
    o.m_channels = 2;
    o.m_sampleRate = 44100;
    o.m_audioBitRate = 128000;
    o.m_volume = 255;
    o.m_audioQuality = 4;
    o.m_audioPreset = L"aac-hq";
    // 150 percent becomes volume=1.50 in a separate -af item, while m_volume gives its own -vol
    // 255 item.
    o.m_volumePercent = 150;
    o.m_extraOptions = L"-movflags +faststart";
    EXPECT_EQ(Tail(o),
              CString(L"-threads 2 -bufsize 4096 -r 10/1 -i \"C:\\in\\a.gif\" -itsoffset 0:00:01.500 "
                      L"-i \"C:\\in\\b.wav\" -map 0:0 -map 1:0 -ss 0:01:01.000 -t 0:00:05.500 -fs 5000000000 "
                      L"-target ntsc-dvd -f mp4 -loop 0 -vcodec libx264 -s 640x480 -aspect 4:3 -r 30000/1001 "
                      L"-b:v 1000000 -q:v 3 -vframes 100 -vpre \"libx264-fast\" "
                      L"-vf \"crop=320:240:1:2,transpose=1,vflip,negate,scale=640:480:force_original_aspect_ratio=decrease:"
                      L"force_divisible_by=2,pad=640:480:-1:-1,setsar=1\" -acodec libfdk_aac -ac 2 -ar 44100 "
                      L"-b:a 128000 -vol 255 -q:a 4 -apre \"aac-hq\" -af \"volume=1.50\" "
                      L"-movflags +faststart -y \"C:\\out\\a.mp4\""));
}

TEST(EncoderCommandLine, ConditionsOfSingleItems)
{
    // Each case changes one thing on a record that has input and output set, and states the whole
    // tail. This proves that an item appears or stays out under exactly that condition. Threads
    // without ENCODE_THREADS, a map with one index left at -1, a height with no width, a crop with
    // fewer than four values, and a start time of 0 all add nothing.
    struct Case {
        const char* what;
        void (*set)(CEncodeOptions&);
        const wchar_t* tail;
    } const cases[] = {
        {"threads need the flag", [](CEncodeOptions& o) { o.m_threadCount = 4; }, L"-i \"in\" -y \"out\""},
        {"one map index missing",
         [](CEncodeOptions& o) { o.m_map1Input = 0; o.m_map1Stream = 0; o.m_map2Input = 1; },
         L"-i \"in\" -y \"out\""},
        {"width without height", [](CEncodeOptions& o) { o.m_height = 480; }, L"-i \"in\" -y \"out\""},
        {"same quality forces q 0",
         [](CEncodeOptions& o) { o.m_videoFlags = ENCODE_SAME_QUALITY; o.m_videoQuality = 7;
                                 // ENCODE_SAME_QUALITY writes q 0 whatever quality was set.
                                 // ENCODE_NO_STREAM adds -vn or -an, yet the filter items are
                                 // still built from the other fields.
                                 o.m_audioFlags = ENCODE_SAME_QUALITY; },
         L"-i \"in\" -q:v 0 -q:a 0 -y \"out\""},
        {"no video, filters still added",
         [](CEncodeOptions& o) { o.m_videoFlags = ENCODE_NO_STREAM; o.m_videoCodec = L"x"; o.m_rotation = 180;
                                 // A half turn is two transpose=2 filters, and 270 is one
                                 // transpose=2.
                                 o.m_hflip = 1; },
         L"-i \"in\" -vn -vf \"transpose=2,transpose=2,hflip\" -y \"out\""},
        {"rotation with grey scale", [](CEncodeOptions& o) { o.m_rotation = 270; o.m_grey = 1; },
         L"-i \"in\" -vf \"transpose=2,hue=s=0\" -y \"out\""},
        {"no audio, volume filter still added",
         [](CEncodeOptions& o) { o.m_audioFlags = ENCODE_NO_STREAM; o.m_channels = 2; o.m_volumePercent = 50; },
         L"-i \"in\" -an -af \"volume=0.50\" -y \"out\""},
        {"volume 256 gives nothing", [](CEncodeOptions& o) { o.m_volume = 256; }, L"-i \"in\" -y \"out\""},
        {"crop needs all four", [](CEncodeOptions& o) { o.m_cropWidth = 10; o.m_cropHeight = 10; o.m_cropX = 1; },
         L"-i \"in\" -y \"out\""},
        {"start time 0", [](CEncodeOptions& o) { o.m_startTime = 0; }, L"-i \"in\" -y \"out\""},
        {"second input without offset", [](CEncodeOptions& o) { o.m_input2 = L"b"; },
         L"-i \"in\" -i \"b\" -y \"out\""},
        {"no output", [](CEncodeOptions& o) { o.m_output.Empty(); }, L"-i \"in\" -y"},
    };
    for (const Case& c : cases) {
        CEncodeOptions o;
        o.m_input = L"in";
        o.m_output = L"out";
        c.set(o);
        EXPECT_EQ(Tail(o), CString(c.tail)) << c.what;
    }
}

// At a fixed size the picture, turned or not, is fitted into the frame, with bars, in a box of the
// frame's displayed proportions; without a fixed size it fills the frame.
TEST(EncoderCommandLine, EveryTurnFitsIntoAFixedSize)
{
    // The box keeps the frame height and takes its width from the displayed aspect, rounded down.
    // At 16:9, 240*16/9 gives 426; at 4:3, 480*4/3 gives 640 and 576*4/3 gives 768. At 1:100000
    // the width, which would fall to 0, still stays 2.
    struct Case {
        const char* what;
        int rotation, width, height, aspectNum, aspectDen, negate;
        const wchar_t* filters;   // before the fit; empty: no "-vf" at all
        int boxWidth, boxHeight;  // the fit's box; 0: no fit
    } const cases[] = {
        {"90 into 320x240", 90, 320, 240, 0, 0, 0, L"transpose=1", 320, 240},
        {"270 into 200x150", 270, 200, 150, 0, 0, 0, L"transpose=2", 200, 150},
        {"negated, bars stay black", 270, 200, 150, 0, 0, 1, L"transpose=2,negate", 200, 150},
        {"shown at 16:9", 90, 320, 240, 16, 9, 0, L"transpose=1", 426, 240},
        {"shown at 4:3, stored at 720x480", 90, 720, 480, 4, 3, 0, L"transpose=1", 640, 480},
        {"an absurd aspect keeps a box", 90, 320, 240, 1, 100000, 0, L"transpose=1", 2, 240},
        {"automatic size", 90, 0, 0, 0, 0, 0, L"transpose=1", 0, 0},
        {"width alone is no size", 270, 320, 0, 0, 0, 0, L"transpose=2", 0, 0},
        {"half turn", 180, 320, 240, 0, 0, 0, L"transpose=2,transpose=2", 320, 240},
        {"no turn", 0, 320, 240, 0, 0, 0, L"", 320, 240},
        {"no turn, shown at 4:3", 0, 720, 576, 4, 3, 0, L"", 768, 576},
        {"no turn, automatic size", 0, 0, 0, 0, 0, 0, L"", 0, 0},
    };
    for (const Case& c : cases) {
        CEncodeOptions o = InputOutput();
        o.m_rotation = c.rotation;
        o.m_width = c.width;
        o.m_height = c.height;
        o.m_aspectNum = c.aspectNum;
        o.m_aspectDen = c.aspectDen;
        o.m_negate = c.negate;
        // The expected -vf value is built as the filters before the fit, a comma only when there
        // are some, then scale into the box keeping proportions with even sides, pad centred back
        // to the box (-1:-1), and setsar=1.
        CString expected = c.filters;
        if (c.boxWidth > 0) {
            if (!expected.IsEmpty())
                expected += L',';
            expected.AppendFormat(L"scale=%d:%d:force_original_aspect_ratio=decrease:force_divisible_by=2,"
                                  L"pad=%d:%d:-1:-1,setsar=1",
                                  c.boxWidth, c.boxHeight, c.boxWidth, c.boxHeight);
        }
        // Splitting the line into arguments finds -vf and -s wherever they sit; a -vf with nothing
        // after it counts as absent.
        const std::vector<CString> args = SplitCommandLine(BuildEncoderCommandLine(kProgram, o));
        const auto vf = std::find(args.begin(), args.end(), CString(L"-vf"));
        EXPECT_EQ(vf == args.end() || vf + 1 == args.end() ? CString() : *(vf + 1), expected) << c.what;
        // The frame stays the size asked for.
        const auto size = std::find(args.begin(), args.end(), CString(L"-s"));
        // Whatever the box, -s still carries the size asked for, e.g. 720x480 for the case whose
        // box is 640x480.
        if (c.width > 0 && c.height > 0) {
            ASSERT_NE(size, args.end()) << c.what;
            CString frame;
            frame.Format(L"%dx%d", c.width, c.height);
            EXPECT_EQ(*(size + 1), frame) << c.what;
        }
    }
}

TEST(EncoderCommandLine, SameQualityKeepsZeroInTheRecord)
{
    // BuildEncoderCommandLine writes back into the record it is given: with ENCODE_SAME_QUALITY
    // the video quality is stored as 0, not only printed.
    CEncodeOptions o = InputOutput();
    o.m_videoFlags = ENCODE_SAME_QUALITY;
    o.m_videoQuality = 9;
    BuildEncoderCommandLine(kProgram, o);
    EXPECT_EQ(o.m_videoQuality, 0);
}

TEST(EncoderCommandLine, ThumbnailGrab)
{
    // A single frame at a time into an image file.
    CEncodeOptions o;
    o.m_input = L"C:\\out\\clip.mp4";
    o.m_output = L"C:\\Temp\\~Wu12.jpg";
    o.m_startTime = 2000;
    o.m_format = L"image2";
    o.m_width = 96;
    o.m_height = 72;
    o.m_frameCount = 1;
    // FRAME_FIT(96, 72) is spliced in as a literal between -vframes 1 and -y, the same fit item
    // that a fixed size adds in the other cases.
    EXPECT_EQ(Tail(o), CString(L"-i \"C:\\out\\clip.mp4\" -ss 0:00:02.000 -f image2 -s 96x72 -vframes 1" FRAME_FIT(96, 72)
                               " -y \"C:\\Temp\\~Wu12.jpg\""));
}

TEST(EncoderCommandLine, CallbackItems)
{
    // A zero window is left out entirely, but the context is always written, even when negative.
    // Each item starts with a blank, so the result can be appended straight to a line.
    EXPECT_EQ(FormatCallbackItems(132456, 4096000), CString(L" -callbackwindow 132456 -context 4096000"));
    EXPECT_EQ(FormatCallbackItems(0, -12), CString(L" -context -12"));
}

std::vector<CString> ParseLine(const CString& line)
{
#ifdef _WIN32
    // The system's own parser, as the started program would use it.
    std::vector<CString> args;
    int count = 0;
    // The result must also equal SplitCommandLine's, so the two parsers are compared on every
    // value given here; other platforms use SplitCommandLine alone.
    wchar_t** argv = CommandLineToArgvW(line.GetString(), &count);
    for (int i = 0; argv && i < count; ++i)
        args.push_back(argv[i]);
    // Frees the array that CommandLineToArgvW allocated; this runs whether or not argv is null.
    LocalFree(argv);
    EXPECT_EQ(args, SplitCommandLine(line));
    return args;
#else
    return SplitCommandLine(line);
#endif
}

TEST(EncoderCommandLine, HostileValuesStayOneArgument)
{
    // Each value goes into input, output, preset and format, and the parsed line must give back
    // exactly nine arguments with each value unchanged. Format, written bare when plain (-f mp4
    // above), must therefore be quoted too when it holds blanks, quotes or backslashes.
    const wchar_t* const values[] = {
        L"C:\\out dir\\",                      // trailing backslash would swallow the closing quote
        L"C:\\a\" -f null -y \"C:\\evil",      // a quote would end the argument and add options
        L"a\\\\\"b",                           // backslashes in front of a quote
        L"plain",
        L"two  blanks\tand tab",
    };
    for (const wchar_t* value : values) {
        CEncodeOptions o;
        o.m_input = value;
        o.m_output = value;
        o.m_videoPreset = value;
        o.m_format = value;
        const std::vector<CString> args = ParseLine(BuildEncoderCommandLine(kProgram, o));
        const std::vector<CString> expected = {kProgram, L"-i", value, L"-f", value, L"-vpre", value, L"-y", value};
        EXPECT_EQ(args, expected) << CString(value).ToUtf8();
    }
}

TEST(EncoderCommandLine, QuoteArgument)
{
    // Backslashes are doubled only where a quote follows them, the closing quote included. A
    // trailing backslash becomes two, a backslash before an inner quote becomes three backslashes
    // and the quote, and a backslash before a plain letter stays single.
    EXPECT_EQ(CCommandLineBuilder::QuoteArgument(L"a b"), CString(L"\"a b\""));
    EXPECT_EQ(CCommandLineBuilder::QuoteArgument(L"C:\\x\\"), CString(L"\"C:\\x\\\\\""));
    EXPECT_EQ(CCommandLineBuilder::QuoteArgument(L"a\"b"), CString(L"\"a\\\"b\""));
    EXPECT_EQ(CCommandLineBuilder::QuoteArgument(L"a\\\"b"), CString(L"\"a\\\\\\\"b\""));
    EXPECT_EQ(CCommandLineBuilder::QuoteArgument(L"a\\b"), CString(L"\"a\\b\""));
}

} // namespace
