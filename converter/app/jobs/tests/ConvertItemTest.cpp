// Conversion items: what a source GIF tells about itself, its thumbnail in the settings' box,
// resets between runs, the output's description after a completed conversion, and the hand-over
// of completed outputs to iTunes where there is none.
#include <gtest/gtest.h>

#include <fstream>

#include "ConvertListItem.h"
#include "CrImage.h"
#include "JobStates.h"
#include "ScratchFolder.h"
#include "SparseGif.h"
#include "TalvenaTestSupport.h"

namespace {

class ConvertItemTest : public ConverterTest {
protected:
    // Saves a blank 8-bit picture of the given size as a GIF in the scratch folder; each call
    // writes over the same name.
    CString PutGif(const char* name, int width, int height)
    {
        CrImage picture(width, height, 8);
        const CString path = m_scratch.File(name);
        EXPECT_TRUE(picture.Save(path, CRIMAGE_FORMAT_GIF));
        return path;
    }
};

struct SourceCase {
    int width, height, boxWidth, boxHeight;
    int thumbWidth, thumbHeight;
    const wchar_t* resolution;
};

TEST_F(ConvertItemTest, SourcesGetTheirTextsAndAThumbnailThatFitsTheBox)
{
    // Each thumbnail fits the box and keeps the picture's proportions: 400x100 in a 100x100 box
    // gives 100x25, in a 40x40 box 40x10, and 30x600 gives 5x100. A 50x80 picture, smaller than
    // its box, keeps its own size.
    const SourceCase cases[] = {
        {400, 100, 100, 100, 100, 25, L"400x100"},
        {50, 80, 100, 100, 50, 80, L"50x80"},
        {400, 100, 40, 40, 40, 10, L"400x100"},
        {30, 600, 100, 100, 5, 100, L"30x600"},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(CString(c.resolution).ToUtf8());
        m_settings.m_thumbnailWidth = c.boxWidth;
        m_settings.m_thumbnailHeight = c.boxHeight;
        const CString path = PutGif("picture.gif", c.width, c.height);
        CConvertListItem item;
        ASSERT_EQ(0, item.SetSource(path));
        EXPECT_EQ(path, item.m_settings.m_source);
        EXPECT_EQ(c.thumbWidth, item.m_sourceThumbnail.GetWidth());
        EXPECT_EQ(c.thumbHeight, item.m_sourceThumbnail.GetHeight());
        // The thumbnail is 24 bits per pixel, although the source was saved at 8.
        EXPECT_EQ(24u, item.m_sourceThumbnail.GetBpp());
        EXPECT_EQ(CString(c.resolution), item.GetSourceText(CConvertListItem::TEXT_RESOLUTION));
        EXPECT_EQ(CString(L"1 frames"), item.GetSourceText(CConvertListItem::TEXT_FRAMES));
        // The expected size text is computed from the file's real length, so the check holds
        // whatever length the GIF writer produces.
        EXPECT_EQ(FormatKilobytes(GetFileSize64(path)), item.GetSourceText(CConvertListItem::TEXT_SIZE));
        EXPECT_FALSE(item.m_flags & ITEM_SOURCE_PROBED) << "the job probes the source, not the list";
    }
}

TEST_F(ConvertItemTest, AnAnimationCountsItsFrames)
{
    CConvertListItem item;
    // The sample animation's 20 frames and 65x49 size are read when the source is set.
    ASSERT_EQ(0, item.SetSource(PutSampleGif(m_scratch, "anim.gif")));
    EXPECT_EQ(CString(L"20 frames"), item.GetSourceText(CConvertListItem::TEXT_FRAMES));
    EXPECT_EQ(CString(L"65x49"), item.GetSourceText(CConvertListItem::TEXT_RESOLUTION));
}

TEST_F(ConvertItemTest, MissingAndForeignFilesAreRefusedWithTheReason)
{
    WriteTextFile(m_scratch.Path("text.gif"), "no picture in here");
    WriteTextFile(m_scratch.Path("empty.gif"), "");
    // A screen too large for any picture; and an animation whose frames the encoder reads one by
    // one, so that only the first is read here.
    WriteTextFile(m_scratch.Path("screen.gif"), SparseGifText(65535, 65535, 1));
    WriteTextFile(m_scratch.Path("long.gif"), SparseGifText(2000, 2000, 300));
    // result is SetSource's return value, failure and problem are the reason recorded on the item,
    // and an empty problem means that no text is expected.
    struct Case {
        const char* name;
        int result;
        int failure;
        const wchar_t* problem;
    } const cases[] = {
        {"missing.gif", -1, JOB_SOURCE_MISSING, L""},
        {"text.gif", -1, JOB_SOURCE_UNSUPPORTED, L""},
        {"empty.gif", -1, JOB_SOURCE_UNSUPPORTED, L""},
        {"screen.gif", -1, JOB_SOURCE_UNSUPPORTED,
         L"Image too large: 65535 x 65535 pixels at 8 bits need 4096 MB, more than the 256 MB allowed"},
        {"long.gif", 0, 0, L""},
        {"anim.gif", 0, 0, L""},
    };
    // The sample animation is written before the loop, while missing.gif is never written, so that
    // name tests a file that is absent.
    PutSampleGif(m_scratch, "anim.gif");
    for (const Case& c : cases) {
        CConvertListItem item;
        const CString path = m_scratch.File(c.name);
        EXPECT_EQ(c.result, item.SetSource(path)) << c.name;
        EXPECT_EQ(c.failure, item.m_sourceFailure) << c.name;
        EXPECT_EQ(CString(c.problem), item.m_sourceProblem) << c.name;
        EXPECT_EQ(path, item.m_settings.m_source) << "the row can still name the file";
    }
}

TEST(ConvertItemTexts, SizesInWholeKilobytes)
{
    // Sizes are rounded down to whole kilobytes: 1023 bytes shows as 0 KB, and 2047 still shows as
    // 1 KB.
    EXPECT_EQ(CString(L"0 KB"), FormatKilobytes(1023));
    EXPECT_EQ(CString(L"1 KB"), FormatKilobytes(1024));
    EXPECT_EQ(CString(L"1 KB"), FormatKilobytes(2047));
}

TEST_F(ConvertItemTest, ResetKeepsTheUsersChoicesUnlessAsked)
{
    CConvertListItem item;
    ASSERT_EQ(0, item.SetSource(PutSampleGif(m_scratch, "anim.gif")));
    item.m_settings.m_rotation = 90;
    item.m_settings.m_outputName = L"clip";
    item.m_outputPath = L"C:\\out\\clip.mp4";
    item.m_outputSize = 10;
    item.m_state = JOB_COMPLETED;
    item.m_jobFlags = JOB_NAME_CHOSEN | JOB_OUTPUT_DONE;
    item.m_flags = ITEM_OUTPUT_PROBED | ITEM_OUTPUT_THUMBNAIL;
    item.m_progress.m_time = 5;
    item.m_outputThumbnail.Create(4, 4, 24);
    item.SetOutputText(CConvertListItem::TEXT_SIZE, L"3 KB");

    // Reset(0) clears the run's results (output path, size, state, flags, progress, output
    // thumbnail and texts) and keeps the user's settings and what the source told about itself.
    item.Reset(0);
    EXPECT_EQ(90, item.m_settings.m_rotation);
    EXPECT_EQ(CString(L"clip"), item.m_settings.m_outputName);
    EXPECT_TRUE(item.m_outputPath.IsEmpty());
    EXPECT_EQ(-1, item.m_outputSize);
    EXPECT_EQ(0, item.m_state);
    EXPECT_EQ(0, item.m_jobFlags);
    EXPECT_EQ(0u, item.m_flags);
    EXPECT_EQ(0, item.m_progress.m_time);
    EXPECT_FALSE(item.m_outputThumbnail.IsValid());
    EXPECT_TRUE(item.GetOutputText(CConvertListItem::TEXT_SIZE).IsEmpty());
    EXPECT_TRUE(item.m_sourceThumbnail.IsValid());
    EXPECT_FALSE(item.GetSourceText(CConvertListItem::TEXT_FRAMES).IsEmpty());

    // Reset(1) also restores the settings to their defaults: no rotation, no source, an end time
    // of -1 and a volume of 100.
    item.Reset(1);
    EXPECT_EQ(0, item.m_settings.m_rotation);
    EXPECT_TRUE(item.m_settings.m_source.IsEmpty());
    EXPECT_EQ(-1, item.m_settings.m_endTime);
    EXPECT_EQ(100, item.m_settings.m_volumePercent);
}

// The fake sibling as probe and encoder: the probe copies a description, the thumbnail grab
// writes no picture. Each run is recorded.
class ConvertItemFinish : public ConvertItemTest {
protected:
    void SetUp() override
    {
        ConvertItemTest::SetUp();
        CModulePaths modules;
        // One program answers for both the probe and the encoder; its script records each command
        // line in record.txt and copies the stored description for the probe.
        modules.m_probe = modules.m_encoder = WindowsPath(FAKE_SIBLING_PATH);
        SetModulePaths(modules);
        m_record = m_scratch.File("record.txt");
        const CString xml = CString::FromUtf8(SourcePath("converter/catalog/tests/data/probe/movie.xml").c_str());
        m_script = std::make_unique<FakeScript>(L"-record " + Quoted(m_record) + L" -copy-to-xml " + Quoted(xml));
        m_item.m_outputPath = m_scratch.File("clip.mp4");
        // An output file is put in place, but the size the row shows comes from the copied
        // description (5368709120 bytes), not from these five bytes.
        WriteTextFile(m_scratch.Path("clip.mp4"), "video");
    }
    int ProbeRuns() const
    {
        const std::string text = ReadFileText(m_record);
        int runs = 0;
        // Counts the occurrences of ' -o "' in the record, each one taken as one probe run.
        for (size_t at = text.find(" -o \""); at != std::string::npos; at = text.find(" -o \"", at + 1))
            ++runs;
        return runs;
    }

    CConvertListItem m_item;
    CString m_record;
    std::unique_ptr<FakeScript> m_script;
};

TEST_F(ConvertItemFinish, NothingUnlessCompleted)
{
    // None of these states is JOB_COMPLETED, so each Finish returns 0 without running the probe or
    // filling any output text.
    for (int state : std::initializer_list<int>{0, JOB_CONVERTING, JOB_CANCELED, JOB_ENCODE_FAILED}) {
        m_item.SetState(state);
        EXPECT_EQ(0, m_item.Finish());
    }
    EXPECT_EQ(0, ProbeRuns());
    EXPECT_FALSE(m_item.m_flags & ITEM_OUTPUT_PROBED);
    EXPECT_TRUE(m_item.GetOutputText(CConvertListItem::TEXT_SIZE).IsEmpty());
}

TEST_F(ConvertItemFinish, ACompletedOutputIsProbedOnce)
{
    m_item.SetState(JOB_COMPLETED);
    EXPECT_EQ(0, m_item.Finish());
    // The second Finish finds ITEM_OUTPUT_PROBED already set, so the record still shows one run.
    EXPECT_EQ(0, m_item.Finish());
    EXPECT_EQ(1, ProbeRuns());
    EXPECT_TRUE(m_item.m_flags & ITEM_OUTPUT_PROBED);
    EXPECT_FALSE(m_item.m_flags & ITEM_OUTPUT_THUMBNAIL) << "the grab wrote no picture";
    EXPECT_EQ(FormatKilobytes(5368709120LL), m_item.GetOutputText(CConvertListItem::TEXT_SIZE));
    EXPECT_EQ(CString(L"2:01:00"), m_item.GetOutputText(CConvertListItem::TEXT_DURATION));
    EXPECT_EQ(CString(L"217597 frames"), m_item.GetOutputText(CConvertListItem::TEXT_FRAMES));
    EXPECT_TRUE(m_item.GetOutputText(CConvertListItem::TEXT_RESOLUTION).IsEmpty()) << "no thumbnail, no size text";
    EXPECT_TRUE(Leftovers().empty());
}

class ITunesFiles : public ScratchFolderTest {
protected:
    CString Write(const char* name)
    {
        // Writes a five-byte file into the scratch folder and returns its path.
        std::ofstream(m_folder / name) << "video";
        return Path(std::string(name));
    }
};

TEST_F(ITunesFiles, AnItemIsMarkedOnlyWhenITunesTookIt)
{
    CConvertItem item;
    item.m_outputPath = Write("out.mp4");
    // Before completion the hand-over returns -1; after completion it returns -1 again, because
    // none can be made here, and the flag stays clear.
    EXPECT_EQ(-1, item.AddToITunes()) << "not completed";
    item.SetState(JOB_COMPLETED);
    EXPECT_EQ(-1, item.AddToITunes()) << "no iTunes here";
    EXPECT_EQ(0u, item.m_flags & ITEM_IN_ITUNES);
    // Once the flag is set the call returns 0, although the earlier attempt failed.
    item.m_flags |= ITEM_IN_ITUNES;
    EXPECT_EQ(0, item.AddToITunes()) << "handed over before";
}

TEST_F(ITunesFiles, CompletedOutputsThatExistInRowOrder)
{
    CConvertItem a, b, c, d;
    a.m_outputPath = Write("a.mp4");
    b.m_outputPath = Path(std::string("b.mp4"));   // missing
    c.m_outputPath = Write("c.mp4");
    d.m_outputPath = a.m_outputPath;   // not completed
    a.SetState(JOB_COMPLETED);
    b.SetState(JOB_COMPLETED);
    c.SetState(JOB_COMPLETED);
    // Only completed items whose output exists come back, in the order given: b's file is missing,
    // d is not completed, and nullptr is passed over.
    CStringArray paths = CompletedOutputPaths({&c, &b, &d, &a, nullptr});
    ASSERT_EQ(2, paths.GetSize());
    EXPECT_EQ(c.m_outputPath, paths[0]);
    EXPECT_EQ(a.m_outputPath, paths[1]);
    // Items with nothing to hand over give 0, while an existing completed output gives -1 where
    // the hand-over fails.
    EXPECT_EQ(0, AddCompletedToITunes({&b, &d})) << "nothing to hand over";
    EXPECT_EQ(-1, AddCompletedToITunes({&a})) << "no iTunes here";
}

} // namespace
