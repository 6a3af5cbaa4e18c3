// Conversion jobs in a folder of their own: with the stand-in encoder and probe, and with the
// fake encoder for the ways an encoder can fail or be stopped.
#include <gtest/gtest.h>

#include "ConvertJob.h"
#include "ConvertListItem.h"
#include "JobStates.h"
#include "LateThumbnails.h"
#include "ScriptedPrompt.h"
#include "TalvenaTestSupport.h"

namespace {

// STAND_IN runs the modules from StandInModules and FAKE the scripted program from
// FakeEncoderModules. MISSING keeps the scripted modules but points the encoder at a path that
// does not exist.
enum Encoder { STAND_IN, FAKE, MISSING };

// One table row holds the run's setup: encoder, script, starting overwrite policy, an older output
// in place, prompt answers and output name. It also holds what must follow: the return value, the
// states the sink saw in order, the file written and the policy afterwards.
struct JobCase {
    const char* name;
    Encoder encoder;
    const wchar_t* script;  // the fake encoder's
    int policy;
    bool existingOutput;
    std::vector<ScriptedPrompt::Answer> answers;
    const wchar_t* outputName;
    int result;
    std::vector<int> states;
    const wchar_t* written;   // the output file the run wrote, null for none
    int policyAfter;
};

// These are the state sequences the sink must see: a full conversion, a run skipped because its
// output exists, and an encode that failed after it started.
const std::vector<int> kDone{JOB_STARTED, JOB_PREPARING, JOB_OUTPUT_NAMED, JOB_CONVERTING, JOB_OUTPUT_WRITTEN,
                             JOB_COMPLETED};
const std::vector<int> kSkipped{JOB_STARTED, JOB_PREPARING, JOB_SKIPPED_EXISTS};
const std::vector<int> kEncodeFailed{JOB_STARTED, JOB_PREPARING, JOB_OUTPUT_NAMED, JOB_CONVERTING, JOB_ENCODE_FAILED};
// An encoder that did its work: a whole video, then its finish message.
const wchar_t kWrite[] = L"-write-video -send 5";

class ConvertJobRun : public ConverterTest, public ::testing::WithParamInterface<JobCase> {
protected:
    void SetUp() override
    {
        ConverterTest::SetUp();
        // Each case starts from the sample animation, with the first MC_mp4 preset writing into
        // the out folder.
        m_source = PutSampleGif(m_scratch, "anim.gif");
        m_item.m_settings.m_source = m_source;
        m_item.m_settings.m_outputFolder = OutFolder();
        m_item.m_settings.m_preset = FirstPreset(L"MC_mp4");
    }

    int Run(IFileExistsPrompt* prompt)
    {
        // Runs the job through RunPumping with the item, the recording sink, the window handle,
        // the stop flag and the given prompt; a null prompt means nobody is asked.
        return RunPumping([&] { return RunConvertJob(&m_item, &m_sink, m_window.Handle(), &m_stop, prompt); });
    }

    CString m_source;
    CConvertListItem m_item;
    RecordingSink m_sink;
    CallbackWindow m_window;
    CStopFlag m_stop{0};
};

TEST_P(ConvertJobRun, EndsInItsStateAndKeepsWhatItMust)
{
    const JobCase& c = GetParam();
    CModulePaths modules = c.encoder == STAND_IN ? StandInModules() : FakeEncoderModules();
    if (c.encoder == MISSING)
        modules.m_encoder = m_scratch.File("no-such-encoder.exe");
    SetModulePaths(modules);
    FakeScript script(c.script ? c.script : L"");
    // m_overwrite is the shared policy that the job reads and may change; policyAfter checks its
    // final value.
    m_settings.m_overwrite = c.policy;
    const CString old = OutFile(L"anim.mp4");
    // The older output holds the text "old", so any replacement of it can be seen.
    if (c.existingOutput)
        WriteTextFile(std::filesystem::path(old.str()), "old");
    if (c.outputName)
        m_item.m_settings.m_outputName = c.outputName;
    ScriptedPrompt prompt(c.answers);

    EXPECT_EQ(c.result, Run(&prompt));
    EXPECT_EQ(c.states, m_sink.m_states);
    EXPECT_EQ(c.states.back(), m_item.m_state);
    if (c.written) {
        const CString written = OutFile(c.written);
        EXPECT_EQ(written, m_item.m_outputPath);
        EXPECT_GT(GetFileSize64(written), 0);
        EXPECT_EQ(GetFileSize64(written), m_item.m_outputSize);
        // A written output has exactly JOB_NAME_CHOSEN and JOB_OUTPUT_DONE set, and no other job
        // flag.
        EXPECT_EQ(JOB_NAME_CHOSEN | JOB_OUTPUT_DONE, m_item.m_jobFlags);
    } else {
        EXPECT_FALSE(m_item.m_jobFlags & JOB_OUTPUT_DONE);
    }
    // The older file must be untouched whenever the run wrote nothing, or wrote under another name
    // such as "anim (1).mp4" or "fresh.mp4".
    if (c.existingOutput && (!c.written || OutFile(c.written) != old)) {
        EXPECT_EQ("old", ReadFileText(old)) << "the older output stays";
    }
    if (c.encoder == STAND_IN) {
        // Finished: the output described by the probe, with a thumbnail grabbed by the encoder.
        EXPECT_TRUE(m_item.m_flags & ITEM_OUTPUT_PROBED);
        const CMediaStreamInfo* video = m_item.m_outputInfo.GetFirstVideoStream();
        ASSERT_NE(nullptr, video);
        EXPECT_EQ(CString(L"20 frames"), m_item.GetOutputText(CConvertListItem::TEXT_FRAMES));
        // The encoder grabs the thumbnail frame as a JPEG picture.
        EXPECT_TRUE(m_item.m_outputThumbnail.IsValid());
        EXPECT_EQ(CString(L"66x50"), m_item.GetOutputText(CConvertListItem::TEXT_RESOLUTION));
        EXPECT_FALSE(m_item.GetOutputText(CConvertListItem::TEXT_DURATION).IsEmpty());
    }
    // Only the Remembered answers change the policy: AnswerNewNameRemembered goes from 0 to 11 and
    // AnswerOverwriteRemembered from 0 to 12, while AnswerNewName stays at 0.
    EXPECT_EQ(c.policyAfter, m_settings.m_overwrite.load());
    EXPECT_TRUE(Leftovers().empty());
    // Every case, failed or not, leaves the source file in place.
    EXPECT_TRUE(FileExists(m_source));
}

// The columns follow JobCase order. Result 0 means converted, 1 skipped or canceled, and -1
// failed. A prompt that answers -1 cancels the job and leaves the policy at 0.
const JobCase kJobCases[] = {
    {"ConvertsWithTheStandIns", STAND_IN, nullptr, 0, false, {}, nullptr, 0, kDone, L"anim.mp4", 0},
    {"AlwaysOverwriteReplacesTheOldOutput", FAKE, kWrite, 12, true, {}, nullptr, 0, kDone, L"anim.mp4", 12},
    {"AlwaysCancelKeepsTheOldOutput", FAKE, kWrite, 13, true, {}, nullptr, 1, kSkipped, nullptr, 13},
    {"AlwaysCancelConvertsANewOutput", FAKE, kWrite, 13, false, {}, nullptr, 0, kDone, L"anim.mp4", 13},
    {"AlwaysNewName", FAKE, kWrite, 11, true, {}, nullptr, 0, kDone, L"anim (1).mp4", 11},
    {"AnswerNewName", FAKE, kWrite, 0, true, {{EXISTS_NEW_NAME, L"fresh"}}, nullptr, 0, kDone, L"fresh.mp4", 0},
    {"AnswerNewNameRemembered", FAKE, kWrite, 0, true, {{OVERWRITE_NEW_NAME, L"fresh"}}, nullptr, 0, kDone,
     L"fresh.mp4", 11},
    {"AnswerOverwrite", FAKE, kWrite, 0, true, {{EXISTS_OVERWRITE, nullptr}}, nullptr, 0, kDone, L"anim.mp4", 0},
    {"AnswerOverwriteRemembered", FAKE, kWrite, 0, true, {{OVERWRITE_ALWAYS, nullptr}}, nullptr, 0, kDone,
     L"anim.mp4", 12},
    {"AnswerCancelRemembered", FAKE, kWrite, 0, true, {{OVERWRITE_CANCEL, nullptr}}, nullptr, 1, kSkipped, nullptr,
     13},
    {"FailedPromptCancels", FAKE, kWrite, 0, true, {{-1, nullptr}}, nullptr, 1, kSkipped, nullptr, 0},
    {"FailedEncodeKeepsTheOldOutput", FAKE, L"-write-output 500 -exit 2", 12, true, {}, nullptr, -1, kEncodeFailed,
     nullptr, 12},
    {"EmptyEncodeKeepsTheOldOutput", FAKE, L"-write-output 0 -send 5", 12, true, {}, nullptr, -1, kEncodeFailed,
     nullptr, 12},
    // Ended without saying it finished, as a killed encoder is (its exit code reads 0).
    {"NoFinishMessageIsNoSuccess", FAKE, L"-write-video", 12, true, {}, nullptr, -1, kEncodeFailed, nullptr, 12},
    // Finished, but what it left is no video.
    {"AnOutputThatIsNoVideoFails", FAKE, L"-write-output 500 -send 5", 12, true, {}, nullptr, -1, kEncodeFailed,
     nullptr, 12},
    {"ADiskFullSaysSo", FAKE, L"-write-output 500 -exit 4", 12, true, {}, nullptr, -1,
     {JOB_STARTED, JOB_PREPARING, JOB_OUTPUT_NAMED, JOB_CONVERTING, JOB_DISK_FULL}, nullptr, 12},
    {"AFolderNotWritableSaysSo", FAKE, L"-exit 5", 12, true, {}, nullptr, -1,
     {JOB_STARTED, JOB_PREPARING, JOB_OUTPUT_NAMED, JOB_CONVERTING, JOB_OUTPUT_NOT_WRITABLE}, nullptr, 12},
    {"ASourceNotReadSaysSo", FAKE, L"-exit 6", 12, true, {}, nullptr, -1,
     {JOB_STARTED, JOB_PREPARING, JOB_OUTPUT_NAMED, JOB_CONVERTING, JOB_SOURCE_UNREADABLE}, nullptr, 12},
    {"MissingEncoder", MISSING, nullptr, 12, true, {}, nullptr, -1, {JOB_STARTED, JOB_PREPARING, JOB_PROGRAM_MISSING},
     nullptr, 12},
    {"OutputNameLosesItsExtension", FAKE, kWrite, 0, false, {}, L"clip.avi", 0, kDone, L"clip.mp4", 0},
    {"OutputNameLosesItsFolder", FAKE, kWrite, 0, false, {}, L"..\\..\\elsewhere\\clip", 0, kDone, L"clip.mp4", 0},
};

// Each case's name becomes its test's suffix, so the names must be unique and valid test
// identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, ConvertJobRun, ::testing::ValuesIn(kJobCases),
                         [](const ::testing::TestParamInfo<JobCase>& info) { return info.param.name; });

// Same setup as ConvertJobRun without a table, for single scenarios.
class ConvertJobEdge : public ConvertJobRun {};

TEST_F(ConvertJobEdge, MissingSourceCreatesNothing)
{
    // With the source gone, the job fails right after it starts and the out folder stays empty.
    DeleteFileW(m_source);
    ScriptedPrompt prompt({});
    EXPECT_EQ(-1, Run(&prompt));
    EXPECT_EQ((std::vector<int>{JOB_STARTED, JOB_SOURCE_MISSING}), m_sink.m_states);
    EXPECT_EQ((std::vector<std::string>{"Failed: source file not exists."}), m_sink.m_texts);
    EXPECT_TRUE(std::filesystem::is_empty(m_scratch.Path("out")));
}

// A job given no prompt has nobody to ask: an output that exists stays, and the job is skipped.
TEST_F(ConvertJobEdge, WithNobodyToAskAnExistingOutputStays)
{
    SetModulePaths(FakeEncoderModules());
    FakeScript script(kWrite);
    m_settings.m_overwrite = OVERWRITE_PROMPT;
    const CString old = OutFile(L"anim.mp4");
    WriteTextFile(std::filesystem::path(old.str()), "old");
    EXPECT_EQ(1, Run(nullptr));
    EXPECT_EQ(kSkipped, m_sink.m_states);
    EXPECT_EQ("old", ReadFileText(old));
    EXPECT_EQ(OVERWRITE_PROMPT, m_settings.m_overwrite.load());
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ConvertJobEdge, ASourceThatIsNoLongerAGifSaysWhy)
{
    // What the file became after its row was added.
    struct Case {
        const char* content;
        int state;
        const char* text;
    } const cases[] = {
        {"this is no animation", JOB_SOURCE_UNSUPPORTED, "Failed: source file not supported."},
        {"", JOB_SOURCE_UNREADABLE, "Failed: can't read the source file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The sink is reset for each case, so each case checks only its own states and texts.
        m_sink = RecordingSink();
        // Plain text gives the unsupported state, but an empty file gives the unreadable state
        // here, although SetSource refuses an empty file as unsupported.
        WriteTextFile(std::filesystem::path(m_source.str()), c.content);
        ScriptedPrompt prompt({});
        EXPECT_EQ(-1, Run(&prompt));
        EXPECT_EQ((std::vector<int>{JOB_STARTED, c.state}), m_sink.m_states);
        EXPECT_EQ((std::vector<std::string>{c.text}), m_sink.m_texts);
        EXPECT_TRUE(std::filesystem::is_empty(m_scratch.Path("out")));
        EXPECT_TRUE(Leftovers().empty());
    }
}

// A file is a GIF by the image library's one test ("GIF8" and any version letters): taken when
// it is added, and again at its turn, by the probe and by the encoder.
TEST_F(ConvertJobEdge, EveryGifVersionTheLibraryTakesIsConverted)
{
    const std::string sample = ReadFileText(SampleGif());
    // OVERWRITE_ALWAYS lets each pass write over the previous pass's output without asking.
    m_settings.m_overwrite = OVERWRITE_ALWAYS;
    for (const char* version : {"GIF87a", "GIF88a", "GIF8zz"}) {
        SCOPED_TRACE(version);
        std::string bytes = sample;
        // Only the first six bytes of the sample are replaced; the rest of the file is unchanged.
        bytes.replace(0, 6, version);
        WriteTextFile(std::filesystem::path(m_source.str()), bytes);
        CConvertListItem added;
        // The file is first checked as a row would add it, then converted.
        EXPECT_EQ(0, added.SetSource(m_source));
        m_sink = RecordingSink();
        ScriptedPrompt prompt({});
        EXPECT_EQ(0, Run(&prompt));
        EXPECT_EQ(kDone, m_sink.m_states);
        const CMediaStreamInfo* video = m_item.m_outputInfo.GetFirstVideoStream();
        ASSERT_NE(nullptr, video);
        EXPECT_EQ(20, video->m_frames);
        EXPECT_EQ(bytes, ReadFileText(m_source)) << "the source stays as it was";
        EXPECT_TRUE(Leftovers().empty());
    }
}

// A job given the late thumbnails ends once its output is checked: the thumbnail is grabbed after
// it, from the output in its place, and is for the item as the job left it, not for the item once
// it is reset to be converted again.
TEST_F(ConvertJobEdge, AJobThatHandsItsThumbnailOverEndsBeforeIt)
{
    m_settings.m_overwrite = OVERWRITE_ALWAYS;
    CLateThumbnails late;
    ScriptedPrompt prompt({});
    EXPECT_EQ(0, RunPumping([&] { return RunConvertJob(&m_item, &m_sink, m_window.Handle(), &m_stop, &prompt, nullptr, &late); }));
    EXPECT_EQ(kDone, m_sink.m_states);
    EXPECT_FALSE(m_item.m_outputThumbnail.IsValid()) << "the job waited for its thumbnail";
    EXPECT_TRUE(m_item.m_flags & ITEM_OUTPUT_THUMBNAIL) << "the thumbnail is grabbed once";
    const uint64_t generation = m_item.m_generation;
    // WaitAll blocks until the grab is done, so TakeDone then finds exactly this one.
    late.WaitAll();
    std::vector<CLateThumbnails::Done> done = late.TakeDone();
    ASSERT_EQ(1u, done.size());
    EXPECT_EQ(&m_item, done[0].item);
    EXPECT_EQ(generation, done[0].generation);
    ASSERT_TRUE(done[0].made);
    EXPECT_EQ(66, done[0].thumbnail.GetWidth());
    EXPECT_EQ(50, done[0].thumbnail.GetHeight());
    // Taken grabs are removed, so a second TakeDone comes back empty.
    EXPECT_TRUE(late.TakeDone().empty());
    // Reset gives the item a new generation, so a result carrying the old generation no longer
    // matches the item.
    m_item.Reset(0);
    EXPECT_NE(generation, m_item.m_generation);
    EXPECT_TRUE(Leftovers().empty());
}

// A missing sibling program is named with the folder it was looked for in, before anything is
// asked or written.
TEST_F(ConvertJobEdge, AMissingProgramIsNamed)
{
    // Each case points a missing program into the Modules folder. When both are missing the text
    // names the encoder, so the encoder is checked first.
    const CString folder = m_scratch.File("Modules");
    struct Case {
        bool encoderThere;
        bool probeThere;
        std::string text;
    } const cases[] = {
        {false, false, "Failed: can't find the encoder Tollwick.exe in " + folder.ToUtf8() + "."},
        {true, false, "Failed: can't find the probe Harrowin.exe in " + folder.ToUtf8() + "."},
    };
    for (const Case& c : cases) {
        CModulePaths modules = StandInModules();
        if (!c.encoderThere)
            modules.m_encoder = folder + L"\\Tollwick.exe";
        if (!c.probeThere)
            modules.m_probe = folder + L"\\Harrowin.exe";
        SetModulePaths(modules);
        // The sink's records are cleared for each case; m_texts.back() is the last text shown.
        m_sink.m_states.clear();
        m_sink.m_texts.clear();
        ScriptedPrompt prompt({});
        EXPECT_EQ(-1, Run(&prompt));
        EXPECT_EQ((std::vector<int>{JOB_STARTED, JOB_PREPARING, JOB_PROGRAM_MISSING}), m_sink.m_states);
        EXPECT_EQ(c.text, m_sink.m_texts.back());
        EXPECT_TRUE(std::filesystem::is_empty(m_scratch.Path("out")));
    }
}

// A source cut inside its last frame converts the frames before it, and its row says so.
TEST_F(ConvertJobEdge, ASourceThatEndsEarlySaysHowManyFramesWereRead)
{
    std::string bytes = ReadFileText(m_source);
    // Cuts the file inside the data after the last occurrence of the search bytes. The file keeps
    // pictureData plus half of what lies between there and two bytes before the end. For example,
    // with pictureData at 1000 in a 1402-byte file it keeps 1000 + 400 / 2 = 1200 bytes.
    const size_t last = bytes.rfind("\x21\xF9\x04");
    ASSERT_NE(std::string::npos, last);
    const size_t pictureData = last + 8 + 10 + 1;
    bytes.resize(pictureData + (bytes.size() - 2 - pictureData) / 2);
    WriteTextFile(std::filesystem::path(m_source.str()), bytes);
    ScriptedPrompt prompt({});
    EXPECT_EQ(0, Run(&prompt));
    EXPECT_EQ(kDone, m_sink.m_states);
    // 19 of the sample's 20 frames are read, so the output has 19 frames and the completion text
    // says so.
    EXPECT_EQ("Completed. The source file ends early: 19 frames read.", m_sink.m_texts.back());
    const CMediaStreamInfo* video = m_item.m_outputInfo.GetFirstVideoStream();
    ASSERT_NE(nullptr, video);
    EXPECT_EQ(19, video->m_frames);

    // A whole source says no more than that it is done.
    CopyFileW(SampleGif(), m_source, FALSE);
    m_settings.m_overwrite = OVERWRITE_ALWAYS;
    EXPECT_EQ(0, Run(&prompt));
    EXPECT_EQ("Completed.", m_sink.m_texts.back());
}

TEST_F(ConvertJobEdge, NoOutputFolderIsAFailureNotTheDriveRoot)
{
    // With the output folder emptied, the job fails while preparing and goes no further.
    m_item.m_settings.m_outputFolder.Empty();
    ScriptedPrompt prompt({});
    EXPECT_EQ(-1, Run(&prompt));
    EXPECT_EQ((std::vector<int>{JOB_STARTED, JOB_PREPARING, JOB_FOLDER_FAILED}), m_sink.m_states);
    EXPECT_EQ("Failed: can't create output folder.", m_sink.m_texts.back());
}

TEST_F(ConvertJobEdge, TheSourceIsNeverItsOwnOutput)
{
    SetModulePaths(FakeEncoderModules());
    FakeScript script(kWrite);
    m_item.m_settings.m_preset = FirstPreset(L"MC_gif");
    // With a GIF preset in the same folder, the output would be anim.gif itself. Under both
    // policies the job picks "anim (1).gif" instead, even though the prompt would answer
    // overwrite.
    m_item.m_settings.m_options = CONVERT_SAME_FOLDER;
    const std::string original = ReadFileText(m_source);
    for (int policy : {OVERWRITE_ALWAYS, OVERWRITE_PROMPT}) {
        SCOPED_TRACE(policy);
        m_settings.m_overwrite = policy;
        ScriptedPrompt prompt({{EXISTS_OVERWRITE, nullptr}});
        EXPECT_EQ(0, Run(&prompt));
        EXPECT_EQ(m_scratch.File("anim (1).gif"), m_item.m_outputPath);
        EXPECT_EQ(original, ReadFileText(m_source));
        // The output is removed so that the next policy meets the same situation.
        DeleteFileW(m_item.m_outputPath);
    }
}

TEST_F(ConvertJobEdge, AFailedMoveKeepsTheOldOutput)
{
    SetModulePaths(FakeEncoderModules());
    FakeScript script(kWrite);
    m_settings.m_overwrite = OVERWRITE_ALWAYS;
    // A folder of the output's name cannot be replaced by the new file.
    std::filesystem::create_directories(m_scratch.Path("out") / "anim.mp4" / "inside");
    ScriptedPrompt prompt({});
    // The move fails after the encoder has run, so the job reports the encode-failure states and
    // returns -1. The folder and its content stay.
    EXPECT_EQ(-1, Run(&prompt));
    EXPECT_EQ(kEncodeFailed, m_sink.m_states);
    EXPECT_TRUE(std::filesystem::is_directory(m_scratch.Path("out") / "anim.mp4" / "inside"));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ConvertJobEdge, StopDuringTheRunRemovesThePartialFile)
{
    SetModulePaths(FakeEncoderModules());
    // The second script has the encoder ignore a stop; both scripts must still end canceled and
    // leave no partial file.
    for (const wchar_t* script : {L"-write-output 300 -progress-for 20000",
                                  L"-write-output 300 -progress-for 20000 -ignore-stop"}) {
        SCOPED_TRACE(CString(script).ToUtf8());
        FakeScript fake(script);
        // The flag and the sink are reset because the previous pass left the flag at 2.
        m_stop = 0;
        m_sink = RecordingSink();
        // The first progress callback raises the stop flag, so the run is stopped while encoding.
        m_sink.m_onProgress = [&] { m_stop = 2; };
        ScriptedPrompt prompt({});
        EXPECT_EQ(1, Run(&prompt));
        EXPECT_EQ((std::vector<int>{JOB_STARTED, JOB_PREPARING, JOB_OUTPUT_NAMED, JOB_CONVERTING, JOB_CANCELED}),
                  m_sink.m_states);
        EXPECT_EQ("Canceled.", m_sink.m_texts.back());
        EXPECT_EQ(1, m_sink.m_progressCalls) << "later progress is answered with stop and not taken";
        EXPECT_FALSE(FileExists(OutFile(L"anim.mp4")));
        EXPECT_TRUE(Leftovers().empty());
    }
}

TEST_F(ConvertJobEdge, StopWhileAskingStartsNoEncoder)
{
    SetModulePaths(FakeEncoderModules());
    const CString record = m_scratch.File("record.txt");
    FakeScript script(L"-record \"" + record + L"\" -write-output 500");
    WriteTextFile(std::filesystem::path(OutFile(L"anim.mp4").str()), "old");
    ScriptedPrompt prompt({{EXISTS_NEW_NAME, L"fresh"}});
    // The prompt raises the stop flag while asking. The job cancels before the encoder starts, as
    // the absent record file shows.
    prompt.m_onAsk = [&] { m_stop = 2; };
    EXPECT_EQ(1, Run(&prompt));
    EXPECT_EQ(JOB_CANCELED, m_item.m_state);
    EXPECT_FALSE(FileExists(record)) << "the encoder never ran";
    EXPECT_FALSE(FileExists(OutFile(L"fresh.mp4")));
}

// A GIF of two frames with a red block in its top-left corner on a light ground.
constexpr int kBlockGifWidth = 160, kBlockGifHeight = 120;

// Writes two identical 160x120 frames in two colours: index 0 is the light ground, and index 1 is
// the red block that fills the top-left 40x30.
bool WriteBlockGif(const CString& path)
{
    CrImage frames[2];
    CrImage* pointers[2] = {&frames[0], &frames[1]};
    for (CrImage& image : frames) {
        image.Create(kBlockGifWidth, kBlockGifHeight, 8, CRIMAGE_FORMAT_GIF);
        image.SetPaletteColor(0, 181, 218, 255);
        image.SetPaletteColor(1, 254, 35, 72);
        for (int y = 0; y < kBlockGifHeight; ++y)
            for (int x = 0; x < kBlockGifWidth; ++x)  // rows counted from the bottom
                image.SetPixelIndex(x, kBlockGifHeight - 1 - y, x < kBlockGifWidth / 4 && y < kBlockGifHeight / 4);
        image.SetFrameDelay(20);
    }
    CrImageGIF gif;
    CrIOFile file;
    const bool written = file.Open(path, L"wb") && gif.Encode(&file, pointers, 2);
    // The file is closed whether or not encoding succeeded.
    file.Close();
    return written;
}

// The colour at a place given as fractions of the picture's width and height, from the top left.
CrRgbQuad ColourAt(const CrImage& image, double across, double down)
{
    // Fractions are truncated, so 0.5 across a 320-wide frame is x 160.
    const int x = static_cast<int>(across * image.GetWidth());
    const int y = static_cast<int>(down * image.GetHeight());
    return image.GetPixelColor(x, static_cast<int>(image.GetHeight()) - 1 - y);
}

// The colour tests allow wide margins around the block's palette colour (254, 35, 72) and the
// ground's (181, 218, 255).
bool IsRed(CrRgbQuad c) { return c.rgbRed > 150 && c.rgbGreen < 120 && c.rgbRed > c.rgbBlue + 80; }
bool IsGround(CrRgbQuad c) { return c.rgbBlue > 200 && c.rgbGreen > 170 && c.rgbRed > 130; }
bool IsBlack(CrRgbQuad c) { return c.rgbRed < 50 && c.rgbGreen < 50 && c.rgbBlue < 50; }

// A picture turned a quarter keeps its proportions: at a preset's fixed size it stands in the
// middle of the preset's frame between black bars, at the automatic size the frame is the turned
// picture. Seen as the row shows the output: its size from the probe, and its thumbnail, a frame
// the encoder took from the video.
TEST_F(ConvertJobEdge, AQuarterTurnKeepsThePicturesProportions)
{
    // width and height are the output's frame: 320x240 and 176x144 for the fixed presets, and for
    // the automatic size the turned picture, 120x160.
    struct Case {
        int rotation;
        const wchar_t* format;
        const wchar_t* preset;
        int width, height;  // the output's frame
    } const cases[] = {
        {90, L"MC_mp4", L"H.264 - 240p", 320, 240},
        {270, L"MC_3gp", L"144p", 176, 144},
        {90, L"MC_mp4", L"H.264", kBlockGifHeight, kBlockGifWidth},
    };
    const CString source = m_scratch.File("block.gif");
    ASSERT_TRUE(WriteBlockGif(source));
    int n = 0;
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.rotation) + " " + CString(c.preset).ToUtf8();
        CConvertListItem item;
        item.m_settings.m_source = source;
        item.m_settings.m_outputFolder = OutFolder();
        // Each case uses its own output name (turned0, turned1, …), so no older output is in the
        // way.
        item.m_settings.m_outputName.Format(L"turned%d", n++);
        item.m_settings.m_preset = m_catalog.FindPreset(c.format, c.preset);
        ASSERT_NE(nullptr, item.m_settings.m_preset) << what;
        item.m_settings.m_rotation = c.rotation;
        // No prompt is given; the fresh names mean no question arises.
        ASSERT_EQ(0, RunPumping([&] { return RunConvertJob(&item, &m_sink, m_window.Handle(), &m_stop, nullptr); }))
            << what;

        const CMediaStreamInfo* video = item.m_outputInfo.GetFirstVideoStream();
        ASSERT_NE(nullptr, video) << what;
        EXPECT_EQ(c.width, video->m_width) << what;
        EXPECT_EQ(c.height, video->m_height) << what;
        CString resolution;
        resolution.Format(L"%dx%d", c.width, c.height);
        EXPECT_EQ(resolution, item.GetOutputText(CConvertListItem::TEXT_RESOLUTION)) << what;

        const CrImage& frame = item.m_outputThumbnail;
        ASSERT_TRUE(frame.IsValid()) << what;
        // The turned picture is three quarters as wide as it is high.
        const double pictureWidth = std::min(1.0, 0.75 * c.height / c.width);
        const double left = (1 - pictureWidth) / 2;
        // A turn of 90 moves the top-left block to the top right, and a turn of 270 moves it to
        // the bottom left; the checks sit an eighth in from those edges.
        const double blockAcross = c.rotation == 90 ? left + pictureWidth * 7 / 8 : left + pictureWidth / 8;
        const double blockDown = c.rotation == 90 ? 1.0 / 8 : 7.0 / 8;
        EXPECT_TRUE(IsRed(ColourAt(frame, blockAcross, blockDown))) << what << ": the block in its corner";
        EXPECT_TRUE(IsGround(ColourAt(frame, 0.5, 0.5))) << what << ": the picture's middle";
        EXPECT_TRUE(IsGround(ColourAt(frame, c.rotation == 90 ? left + pictureWidth / 8 : left + pictureWidth * 7 / 8,
                                      blockDown)))
            << what << ": the corner across from the block";
        // Bars are checked only when they are wider than 5% of the frame, so the automatic-size
        // case skips them; the edge checks sit 4% inside the picture.
        if (left > 0.05) {
            EXPECT_TRUE(IsBlack(ColourAt(frame, left / 2, 0.5))) << what << ": the bar on the left";
            EXPECT_TRUE(IsBlack(ColourAt(frame, 1 - left / 2, 0.5))) << what << ": the bar on the right";
            EXPECT_TRUE(IsGround(ColourAt(frame, left + 0.04, 0.5))) << what << ": the picture's left edge";
            EXPECT_TRUE(IsGround(ColourAt(frame, 1 - left - 0.04, 0.5))) << what << ": the picture's right edge";
        }
    }
}

// The item's settings go in, and out come the options and end time that the job must derive from
// them.
struct OptionCase {
    const char* name;
    int startMs, endMs, volumePercent, rotation, hflip, grey;
    int wantStart, wantDuration, wantEnd, wantVolume;
};

class ConvertJobOptions : public ConverterTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(ConvertJobOptions, FollowTheItemAndCarryNoSound)
{
    const OptionCase& c = GetParam();
    CConvertItem item;
    item.m_settings.m_source = PutSampleGif(m_scratch, "anim.gif");
    item.m_settings.m_preset = FirstPreset(L"MC_mp4");
    item.m_settings.m_startTime = c.startMs;
    item.m_settings.m_endTime = c.endMs;
    item.m_settings.m_volumePercent = c.volumePercent;
    item.m_settings.m_rotation = c.rotation;
    item.m_settings.m_hflip = c.hflip;
    item.m_settings.m_grey = c.grey;
    CStopFlag stop{0};
    CConvertJob job(&item, nullptr, nullptr, &stop);
    // PrepareOptions probes the source (ITEM_SOURCE_PROBED) and fills m_options for the given
    // temporary output.
    ASSERT_EQ(0, job.PrepareOptions(m_scratch.File("temp.mp4")));
    EXPECT_EQ(item.m_settings.m_source, job.m_options.m_input);
    EXPECT_EQ(m_scratch.File("temp.mp4"), job.m_options.m_output);
    EXPECT_TRUE(item.m_flags & ITEM_SOURCE_PROBED);
    EXPECT_EQ(c.wantStart, job.m_options.m_startTime);
    EXPECT_EQ(c.wantDuration, job.m_options.m_duration);
    EXPECT_EQ(c.wantEnd, item.m_settings.m_endTime);
    EXPECT_EQ(c.wantVolume, job.m_options.m_volume);
    EXPECT_EQ(c.rotation, job.m_options.m_rotation);
    EXPECT_EQ(c.hflip, job.m_options.m_hflip);
    EXPECT_EQ(c.grey, job.m_options.m_grey);
    EXPECT_EQ(0, job.m_options.m_vflip);
    // The command line carries -an in every case, whatever the volume.
    EXPECT_NE(-1, job.BuildCommandLine(job.m_options).Find(L" -an"));
}

// Start 1000 and end 4000 give a duration of 3000, and volume 50 becomes 128 where 100 is 256. An
// end before the start becomes -1 with duration 0. A negative start becomes 0 and a negative
// volume 256, and in that case an end of 0 stays 0.
const OptionCase kOptionCases[] = {
    {"Unchanged", 0, -1, 100, 0, 0, 0, 0, 0, -1, 256},
    {"PartWithHalfVolume", 1000, 4000, 50, 90, 1, 1, 1000, 3000, 4000, 128},
    {"EndBeforeStartMeansToTheEnd", 5000, 3000, 100, 270, 0, 0, 5000, 0, -1, 256},
    {"NegativeVolumeIsUnchanged", -20, 0, -10, 0, 0, 1, 0, 0, 0, 256},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConvertJobOptions, ::testing::ValuesIn(kOptionCases),
                         [](const ::testing::TestParamInfo<OptionCase>& info) { return info.param.name; });

// OnStart stores the record without calling the sink, and each OnProgress stores it and calls the
// sink once. After a stop, OnProgress returns 1 and neither stores nor reports, while OnFinish
// still returns 0.
TEST(ConvertJobProgress, RecordsAreKeptUntilAStopIsAsked)
{
    CConvertItem item;
    RecordingSink sink;
    CStopFlag stop{0};
    CConvertJob job(&item, &sink, nullptr, &stop);
    CEncoderProgress record{};
    record.m_duration = 2000000;
    record.m_time = 500000;
    record.m_size = 4096;
    EXPECT_EQ(0, job.OnStart(record));
    EXPECT_EQ(500000, item.m_progress.m_time);
    EXPECT_EQ(0, sink.m_progressCalls);

    record.m_time = 1000000;
    EXPECT_EQ(0, job.OnProgress(record));
    EXPECT_EQ(1000000, item.m_progress.m_time);
    EXPECT_EQ(1, sink.m_progressCalls);

    stop = 2;
    record.m_time = 1500000;
    EXPECT_EQ(1, job.OnProgress(record));
    EXPECT_EQ(1000000, item.m_progress.m_time);
    EXPECT_EQ(1, sink.m_progressCalls);
    EXPECT_EQ(0, job.OnFinish());
}

} // namespace
