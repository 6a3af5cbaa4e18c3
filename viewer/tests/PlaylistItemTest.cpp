/*
 * Tests CPlaylistItem against GIF files written into a scratch folder. Open or OpenOrExplain reads
 * the first frame's facts, sets the name, resolution, frame count and size texts, and makes one
 * slot per frame plus a thumbnail. LoadFrames then decodes the frames into those slots, reporting
 * through a CFrameLoadCallback that carries the cancel flag. Filter fields such as Reverse, Negate
 * and the rotations are set first and take effect through ResetFilters, after which GetFrame and
 * GetImage return the filtered pictures. The tests also cover problem codes and their texts, size
 * limits, colour depth, durations and changes to the file between calls.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "GifColourFixtures.h"
#include "GifPaths.h"
#include "PlaylistItem.h"
#include "SettingsValues.h"
#include "SparseGif.h"
#include "ViewerTestSupport.h"

namespace {

// MakeGif writes a GIF into the scratch folder and returns its path. Frames gives n frames sharing
// one delay, each with colours 40 apart from the last, so frame 2 is 80, 175, 7.
class PlaylistItemTest : public ScratchFolderTest {
protected:
    CString MakeGif(const std::string& name, int w, int h, const std::vector<TestFrame>& frames)
    {
        CString path = Path(name);
        EXPECT_TRUE(WriteTestGif(path, w, h, frames));
        return path;
    }
    static std::vector<TestFrame> Frames(int n, uint32_t delay)
    {
        std::vector<TestFrame> frames;
        for (int i = 0; i < n; i++)
            frames.push_back(TestFrame{uint8_t(40 * i), uint8_t(255 - 40 * i), 7, delay});
        return frames;
    }
};

// What the play view shows of a frame (and copies and saves): the frame's own colours, marked
// transparent where it is, which no frame or thumbnail of the viewer ever is.
gifpaths::Look Shown(const CrImage& frame)
{
    return gifpaths::LookOf(frame, nullptr, CrRgbQuad{0, 0, 0, 0});
}

// The decoder's reports, with a cancel request at a chosen frame.
class CancellingCallback : public CFrameLoadCallback {
public:
    using CFrameLoadCallback::CFrameLoadCallback;
    // With the default of -1 no frame index matches, so the callback never cancels.
    int cancelAfter = -1;
    int OnFrameDecoded(CrImageGIF* gif, GifLoadInfo* info) override
    {
        int answer = CFrameLoadCallback::OnFrameDecoded(gif, info);
        // The cancel is set after frame cancelAfter has been reported, so that frame still counts
        // as decoded.
        if (info->frameIndex == cancelAfter)
            m_nCancel = 2;
        // A nonzero answer from the base callback takes precedence; otherwise the cancel value is
        // returned, which is 0 until cancelAfter is reached.
        return answer ? answer : m_nCancel.load();
    }
};

TEST_F(PlaylistItemTest, OpenReadsTheFactsOfTheFirstFrame)
{
    // The settings object lives for the whole test; a later test shows the thumbnail size is read
    // from its ThumbnailCx and ThumbnailCy.
    CSettingsValues settings;
    CString path = MakeGif("wide.gif", 400, 100, Frames(3, 20));
    CPlaylistItem item;
    ASSERT_EQ(item.Open(path), 0);
    EXPECT_EQ(item.State, ITEM_READY);
    EXPECT_EQ(item.Width, 400);
    EXPECT_EQ(item.Height, 100);
    EXPECT_EQ(item.FrameCount, 3);
    EXPECT_GT(item.Size, 0);
    EXPECT_EQ(item.m_strName, CString(L"wide.gif"));
    EXPECT_EQ(item.m_strResolution, CString(L"400x100"));
    EXPECT_EQ(item.m_strFrameCount, CString(L"3 frames"));
    CString size;
    // The size text is in whole kilobytes, truncated, so a file of 2047 bytes reads as 1 KB.
    size.Format(L"%d KB", int(item.Size / 1024));
    EXPECT_EQ(item.m_strSize, size);
    // No duration text is set until the frames are loaded.
    EXPECT_TRUE(item.m_strDuration.IsEmpty());
    EXPECT_EQ(item.m_slots.GetSize(), 3);
    // 200 x 200 thumbnails: a 400 x 100 picture becomes 200 x 50.
    EXPECT_EQ(item.m_thumbnail.GetWidth(), 200);
    EXPECT_EQ(item.m_thumbnail.GetHeight(), 50);
    // The thumbnail picture is given in true colour.
    EXPECT_EQ(item.GetImage(0)->GetBpp(), 24u);
}

TEST_F(PlaylistItemTest, SmallPicturesAreTheirOwnThumbnail)
{
    CSettingsValues settings;
    CPlaylistItem item;
    ASSERT_EQ(item.Open(MakeGif("small.gif", 100, 100, Frames(1, 10))), 0);
    EXPECT_EQ(item.m_thumbnail.GetWidth(), 100);
    EXPECT_EQ(item.m_thumbnail.GetHeight(), 100);
    EXPECT_EQ(item.FrameCount, 1);
}

TEST_F(PlaylistItemTest, MissingAndUnreadableFiles)
{
    CPlaylistItem missing;
    // Unlike OpenOrExplain, Open on a missing file keeps no path and leaves the item NEW.
    EXPECT_EQ(missing.Open(Path("nowhere.gif")), -1);
    EXPECT_TRUE(missing.m_strPath.IsEmpty());
    EXPECT_EQ(missing.State, ITEM_NEW);

    std::ofstream(m_folder / "text.gif") << "this is not a picture";
    CPlaylistItem bad;
    EXPECT_EQ(bad.Open(Path("text.gif")), -1);
    EXPECT_EQ(bad.State, ITEM_UNREADABLE);
    EXPECT_TRUE(bad.m_strFrameCount.IsEmpty());
    // The entry still says which file it is and what is wrong with it.
    EXPECT_EQ(bad.m_strName, CString(L"text.gif"));
    EXPECT_EQ(bad.m_nProblem, PROBLEM_NOT_GIF);
    EXPECT_TRUE(bad.IsUnplayable());
}

TEST_F(PlaylistItemTest, AFileTheUserNamedStaysAnEntryThatSaysWhatIsWrong)
{
    // picture.gif is marked as not existing because it is written as a PNG before the loop, so its
    // bytes field goes unused.
    struct Case {
        const char* name;
        std::string bytes;   // none: the file does not exist
        bool exists;
        int problem;
        const wchar_t* text;
    } cases[] = {
        {"nowhere.gif", "", false, PROBLEM_MISSING, L"The file does not exist."},
        {"empty.gif", "", true, PROBLEM_EMPTY, L"The file is empty."},
        {"notes.gif", "just some words", true, PROBLEM_NOT_GIF, L"This is not a GIF file."},
        {"cut.gif", std::string("GIF89a\x10\x00", 8), true, PROBLEM_DAMAGED_GIF, L"The GIF data is damaged."},
        {"photo.gif", std::string("\xFF\xD8\xFF\xE0junk", 8), true, PROBLEM_JPEG,
         L"This is a JPEG picture, not a GIF animation."},
        {"paint.gif", "BMjunkjunk", true, PROBLEM_BMP, L"This is a BMP picture, not a GIF animation."},
        {"icon.gif", std::string("\0\0\1\0junk", 8), true, PROBLEM_ICO, L"This is an icon, not a GIF animation."},
        {"picture.gif", "", false, PROBLEM_PNG, L"This is a PNG picture, not a GIF animation."},
        {"screen.gif", SparseGifText(65535, 65535, 1), true, PROBLEM_TOO_LARGE,
         L"Image too large: 65535 x 65535 pixels at 8 bits need 4096 MB, more than the 256 MB allowed"},
    };
    ASSERT_TRUE(CrImage(8, 8, 24, CRIMAGE_FORMAT_PNG).Save(Path("picture.gif"), CRIMAGE_FORMAT_PNG));
    for (const Case& c : cases) {
        if (c.exists)
            std::ofstream(m_folder / c.name, std::ios::binary) << c.bytes;
        CPlaylistItem item;
        // For every case, including the missing file, OpenOrExplain returns -1 but keeps the path
        // and name and marks the item UNREADABLE with its problem code.
        EXPECT_EQ(item.OpenOrExplain(Path(c.name)), -1) << c.name;
        EXPECT_EQ(item.m_strPath, Path(c.name)) << c.name;
        EXPECT_EQ(item.m_strName, CString(c.name)) << c.name;
        EXPECT_EQ(item.State, ITEM_UNREADABLE) << c.name;
        EXPECT_EQ(item.m_nProblem, c.problem) << c.name;
        EXPECT_STREQ(item.GetProblemText(), c.text) << c.name;
    }
    CPlaylistItem good;
    EXPECT_EQ(good.OpenOrExplain(MakeGif("good.gif", 4, 4, Frames(1, 10))), 0);
    EXPECT_FALSE(good.IsUnplayable());
}

TEST_F(PlaylistItemTest, AFileThatStoppedBeingAGifSaysWhyUntilItIsOneAgain)
{
    CPlaylistItem item;
    ASSERT_EQ(item.Open(MakeGif("changing.gif", 8, 8, Frames(1, 10))), 0);
    // The file is replaced by a PNG after a good Open, so the next LoadFrames finds a different
    // format.
    ASSERT_TRUE(CrImage(8, 8, 24, CRIMAGE_FORMAT_PNG).Save(Path("changing.gif"), CRIMAGE_FORMAT_PNG));
    CFrameLoadCallback callback(&item);
    EXPECT_LT(item.LoadFrames(&callback, &callback.m_nCancel), 0);
    EXPECT_TRUE(item.IsUnplayable());
    EXPECT_STREQ(item.GetProblemText(), L"This is a PNG picture, not a GIF animation.");
    // Writing a GIF back makes the next LoadFrames succeed and clear the problem to PROBLEM_NONE.
    ASSERT_TRUE(WriteTestGif(Path("changing.gif"), 8, 8, Frames(1, 10)));
    EXPECT_EQ(item.LoadFrames(&callback, &callback.m_nCancel), 0);
    EXPECT_FALSE(item.IsUnplayable());
    EXPECT_EQ(item.m_nProblem, PROBLEM_NONE);
}

TEST_F(PlaylistItemTest, AnAnimationTooLargeToHoldIsDescribedButNotPlayed)
{
    // Its first frame reads as any other's. Its frames are kept in true colour, 3,000,000 bytes each:
    // 536 of them fit in 1536 MB, one more does not, and then none is decoded.
    struct Case {
        int frames;
        const wchar_t* problem;
    };
    // MB figures are rounded up. 537 frames x 3,000,000 bytes is 1,611,000,000 bytes, 1536.4 MB,
    // shown as 1537; 600 frames make 1716.6 MB, shown as 1717.
    const Case cases[] = {
        {537, L"Animation too large: 537 frames of 1000 x 1000 pixels need 1537 MB, more than the 1536 MB allowed"},
        {600, L"Animation too large: 600 frames of 1000 x 1000 pixels need 1717 MB, more than the 1536 MB allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        std::ofstream(m_folder / "long.gif", std::ios::binary) << SparseGifText(1000, 1000, c.frames);
        CPlaylistItem item;
        ASSERT_EQ(item.Open(Path("long.gif")), 0);
        CString count;
        count.Format(L"%d frames", c.frames);
        EXPECT_EQ(item.m_strFrameCount, count);
        EXPECT_EQ(item.m_strResolution, CString(L"1000x1000"));
        CFrameLoadCallback callback(&item);
        EXPECT_LT(item.LoadFrames(&callback, &callback.m_nCancel), 0);
        EXPECT_EQ(item.m_nLoadStatus, LOAD_FAILED);
        EXPECT_TRUE(item.IsUnplayable());
        EXPECT_EQ(item.m_nProblem, PROBLEM_TOO_LARGE);
        EXPECT_STREQ(item.GetProblemText(), c.problem);
        // The limit is checked before decoding, so every slot is BAD and no frame can be fetched.
        for (int i = 0; i < c.frames; i++) {
            ASSERT_EQ(item.m_slots.GetAt(i)->m_nState, SLOT_BAD) << i;
            ASSERT_EQ(item.GetFrame(i), nullptr) << i;
        }
    }
}

TEST_F(PlaylistItemTest, LoadingDecodesEveryFrameAndSumsTheDelays)
{
    CPlaylistItem item;
    ASSERT_EQ(item.Open(MakeGif("anim.gif", 20, 10, Frames(4, 0))), 0);
    CFrameLoadCallback callback(&item);
    EXPECT_EQ(item.LoadFrames(&callback, &callback.m_nCancel), 0);
    EXPECT_EQ(item.m_nLoadStatus, LOAD_DONE);
    // Delays of 0 count as 10 hundredths.
    EXPECT_EQ(item.Duration, 400);
    // The text is minutes and whole seconds, truncated, so 400 ms shows as 0:00.
    EXPECT_EQ(item.m_strDuration, CString(L"0:00"));
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(item.m_slots.GetAt(i)->m_nState, SLOT_DECODED);
        ASSERT_NE(item.GetFrame(i), nullptr);
        EXPECT_EQ(item.GetFrame(i)->GetFrameDelay(), 10u);
        EXPECT_EQ(item.GetFrame(i)->GetBpp(), 24u);
    }
}

TEST_F(PlaylistItemTest, FramesAreKeptInTrueColourUnlessTheirPaletteIsAGreyRamp)
{
    struct Case {
        const char* name;
        bool grey;
        uint32_t bpp;  // of the frames kept
    };
    // A frame with an arbitrary palette is widened to 24 bits, while a grey-ramp palette stays at
    // 8 bits.
    for (const Case& c : {Case{"colours", false, 24}, Case{"grey ramp", true, 8}}) {
        SCOPED_TRACE(c.name);
        std::vector<CrImage*> images;
        for (int i = 0; i < 3; i++) {
            CrImage* image = new CrImage(6, 4, 8, CRIMAGE_FORMAT_GIF);
            if (c.grey)
                image->SetGrayPalette();
            else
                for (uint32_t e = 0; e < 256; e++)
                    image->SetPaletteColor(e, CrRgbQuad{uint8_t(e), uint8_t(255 - e), uint8_t(e * 7), 0});
            for (int32_t y = 0; y < 4; y++)
                for (int32_t x = 0; x < 6; x++)
                    image->SetPixelIndex(x, y, uint8_t(40 * i + 10 * x + y));
            image->SetFrameDelay(5);
            images.push_back(image);
        }
        CString path = Path(std::string(c.name) + ".gif");
        ASSERT_TRUE(WriteGifFrames(path, images));
        CPlaylistItem item;
        ASSERT_EQ(item.Open(path), 0);
        CFrameLoadCallback callback(&item);
        ASSERT_EQ(item.LoadFrames(&callback, &callback.m_nCancel), 0);
        for (int i = 0; i < 3; i++) {
            const CrImage* frame = item.GetFrame(i);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->GetBpp(), c.bpp) << i;
            // The frames kept have no transparent index.
            EXPECT_EQ(frame->GetTransIndex(), -1) << i;
            // The index written at (5, 3) is 40i + 53. Frame 1 gives 93, and with the colour
            // palette that is 93, 162, 139, because 93 x 7 = 651 wraps to 139.
            const uint8_t index = uint8_t(40 * i + 10 * 5 + 3);
            const CrRgbQuad expected = c.grey ? CrRgbQuad{index, index, index, 0}
                                              : CrRgbQuad{index, uint8_t(255 - index), uint8_t(index * 7), 0};
            const CrRgbQuad seen = frame->GetPixelColor(5, 3, false);
            EXPECT_EQ(seen.rgbRed, expected.rgbRed) << i;
            EXPECT_EQ(seen.rgbGreen, expected.rgbGreen) << i;
            EXPECT_EQ(seen.rgbBlue, expected.rgbBlue) << i;
        }
    }
}

TEST_F(PlaylistItemTest, FramesShowTheColoursTheFileNames)
{
    // Each frame as the play view shows it (and copies and saves it): every pixel in the colour the
    // indexed frame shows without its transparency, a transparent one in the transparent entry's
    // colour. The thumbnail is the first frame, and the automatic background that colour too.
    for (const giftest::ColourFixture& f : giftest::ColourFixtures()) {
        SCOPED_TRACE(f.name);
        CString path = Path("colours.gif");
        std::ofstream(m_folder / "colours.gif", std::ios::binary)
            .write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()));
        // The reference decode of the same bytes supplies each frame's expected pixels.
        const gifpaths::Path indexed = gifpaths::Decode(f.bytes, true, false);
        ASSERT_TRUE(indexed.ok);
        CPlaylistItem item;
        ASSERT_EQ(item.Open(path), 0);
        CFrameLoadCallback callback(&item);
        ASSERT_EQ(item.LoadFrames(&callback, &callback.m_nCancel), 0);
        ASSERT_EQ(size_t(item.FrameCount), indexed.frames.size());
        for (int i = 0; i < item.FrameCount; i++) {
            const CrImage* frame = item.GetFrame(i);
            ASSERT_NE(frame, nullptr);
            const gifpaths::Look shown = Shown(*frame);
            ASSERT_EQ(shown.size(), indexed.frames[size_t(i)].size());
            for (size_t p = 0; p < shown.size(); p++)
                ASSERT_EQ(gifpaths::PixelText(shown[p]),
                          gifpaths::PixelText(indexed.frames[size_t(i)][p] & ~gifpaths::kTransparent))
                    << "frame " << i << " pixel " << p;
        }
        // Image 0 is the thumbnail picture, which is compared pixel for pixel with the reference
        // first frame.
        const gifpaths::Look thumbnail = Shown(*item.GetImage(0));
        const gifpaths::Look& first = indexed.frames[0];
        for (size_t p = 0; p < first.size(); p++) {
            ASSERT_EQ(thumbnail[p], first[p] & ~gifpaths::kTransparent) << "thumbnail pixel " << p;
            if (first[p] & gifpaths::kTransparent) {
                // m_nBackColor holds the pixel's low and third bytes swapped, so a reference value
                // 0x112233 is expected as 0x332211.
                ASSERT_EQ(uint32_t(item.m_nBackColor),
                          (first[p] & 255) << 16 | (first[p] & 0xFF00) | (first[p] >> 16 & 255));
            }
        }
    }
}

TEST_F(PlaylistItemTest, AStillTooLargeForTrueColourPlaysIndexed)
{
    // 10000 x 10000 with 256 colours: 95 MB at 8 bits, past the picture limit at 24.
    giftest::GifBytes g;
    // A 256-colour screen holding one 10 x 10 image at (20, 30), every pixel of it index 9.
    g.Header(10000, 10000, giftest::Colors(256))
        .Image(giftest::Spec(20, 30, 10, 10, std::vector<uint8_t>(100, 9)))
        .Trailer();
    std::ofstream(m_folder / "huge.gif", std::ios::binary)
        .write(reinterpret_cast<const char*>(g.b.data()), std::streamsize(g.b.size()));
    CPlaylistItem item;
    ASSERT_EQ(item.Open(Path("huge.gif")), 0);
    CFrameLoadCallback callback(&item);
    ASSERT_EQ(item.LoadFrames(&callback, &callback.m_nCancel), 0);
    EXPECT_EQ(item.m_nLoadStatus, LOAD_DONE);
    EXPECT_FALSE(item.IsUnplayable());
    const CrImage* frame = item.GetFrame(0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetBpp(), 8u);
    const CrRgbColor c = giftest::Colors(256)[9];
    // GetPixelColor counts rows from the bottom, so screen row 35 is row 10000 - 1 - 35. Pixel
    // (25, 35) lies inside the image, and the quad takes its bytes in blue, green, red order.
    EXPECT_EQ(frame->GetPixelColor(25, 10000 - 1 - 35, false), (CrRgbQuad{c.b, c.g, c.r, 0}));
}

TEST_F(PlaylistItemTest, TheDurationTextFollowsEveryLoad)
{
    CPlaylistItem item;
    ASSERT_EQ(item.Open(MakeGif("long.gif", 8, 8, Frames(3, 150))), 0);
    // The duration a playlist file gave, with no text for it yet.
    item.Duration = 4500;
    struct Load {
        const char* name;
        uint32_t delay;  // of each of the three frames
        int duration;
        const wchar_t* text;
    };
    const Load loads[] = {
        {"first load", 150, 4500, L"0:04"},
        {"the same file again", 150, 4500, L"0:04"},
        {"the file changed", 300, 9000, L"0:09"},
    };
    for (const Load& load : loads) {
        SCOPED_TRACE(load.name);
        // The file is rewritten before each load; tripling its delays to 300 hundredths gives 3 x
        // 3000 = 9000 ms, shown as 0:09.
        MakeGif("long.gif", 8, 8, Frames(3, load.delay));
        CFrameLoadCallback callback(&item);
        ASSERT_EQ(item.LoadFrames(&callback, &callback.m_nCancel), 0);
        EXPECT_EQ(item.Duration, load.duration);
        EXPECT_EQ(item.m_strDuration, CString(load.text));
    }
}

TEST_F(PlaylistItemTest, ACancelKeepsTheDecodedFrames)
{
    CPlaylistItem item;
    ASSERT_EQ(item.Open(MakeGif("anim.gif", 20, 10, Frames(5, 10))), 0);
    CancellingCallback callback(&item);
    callback.cancelAfter = 1;
    // A cancel makes LoadFrames return a positive value; frames 0 and 1 are decoded and the slots
    // not reached are marked CANCELLED.
    EXPECT_GT(item.LoadFrames(&callback, &callback.m_nCancel), 0);
    EXPECT_EQ(item.m_nLoadStatus, LOAD_CANCELLED);
    EXPECT_EQ(item.m_slots.GetAt(0)->m_nState, SLOT_DECODED);
    EXPECT_EQ(item.m_slots.GetAt(1)->m_nState, SLOT_DECODED);
    for (int i = 2; i < 5; i++)
        EXPECT_EQ(item.m_slots.GetAt(i)->m_nState, SLOT_CANCELLED);
}

TEST_F(PlaylistItemTest, AFileThatVanishedFailsEveryFrame)
{
    CPlaylistItem item;
    CString path = MakeGif("gone.gif", 20, 10, Frames(3, 10));
    ASSERT_EQ(item.Open(path), 0);
    // The file is removed between Open and LoadFrames.
    std::filesystem::remove(m_folder / "gone.gif");
    CFrameLoadCallback callback(&item);
    EXPECT_LT(item.LoadFrames(&callback, &callback.m_nCancel), 0);
    EXPECT_EQ(item.m_nLoadStatus, LOAD_FAILED);
    // Nothing waits for frames that will never come.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(item.m_slots.GetAt(i)->m_nState, SLOT_BAD);
}

TEST_F(PlaylistItemTest, AGifWithoutFramesFailsItsLoad)
{
    CPlaylistItem item;
    CString path = MakeGif("empty.gif", 2, 2, Frames(2, 10));
    ASSERT_EQ(item.Open(path), 0);
    // The file now holds a screen and a palette but no picture.
    const char bytes[] = "GIF89a\x02\x00\x02\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff\x3b";
    // The length drops the string literal's terminating zero.
    std::ofstream(m_folder / "empty.gif", std::ios::binary).write(bytes, sizeof bytes - 1);
    CFrameLoadCallback callback(&item);
    EXPECT_LT(item.LoadFrames(&callback, &callback.m_nCancel), 0);
    EXPECT_EQ(item.m_nLoadStatus, LOAD_FAILED);
    EXPECT_EQ(item.m_slots.GetAt(0)->m_nState, SLOT_BAD);
    EXPECT_EQ(item.m_slots.GetAt(1)->m_nState, SLOT_BAD);
}

TEST_F(PlaylistItemTest, ReportsBeyondTheSlotsAreIgnored)
{
    // The file grew after its info was read.
    CPlaylistItem item;
    CString path = MakeGif("grown.gif", 20, 10, Frames(2, 10));
    ASSERT_EQ(item.Open(path), 0);
    // The file now has 5 frames while Open counted 2. LoadFrames still succeeds, but reports past
    // the two slots are not stored.
    ASSERT_TRUE(WriteTestGif(path, 20, 10, Frames(5, 10)));
    CFrameLoadCallback callback(&item);
    EXPECT_EQ(item.LoadFrames(&callback, &callback.m_nCancel), 0);
    EXPECT_EQ(item.m_slots.GetSize(), 2);
    EXPECT_EQ(item.m_slots.GetAt(1)->m_nState, SLOT_DECODED);
    EXPECT_EQ(item.GetFrame(2), nullptr);
}

TEST_F(PlaylistItemTest, ReverseAloneGivesTheDecodedFramesBackwards)
{
    CPlaylistItem item;
    ASSERT_EQ(item.Open(MakeGif("anim.gif", 20, 10, Frames(3, 10))), 0);
    CFrameLoadCallback callback(&item);
    ASSERT_EQ(item.LoadFrames(&callback, &callback.m_nCancel), 0);
    CrImage* first = item.GetFrame(0);
    CrImage* last = item.GetFrame(2);
    // Reverse maps index i to FrameCount - 1 - i over the same decoded images and makes no
    // filtered copy. Indexes out of range give null.
    item.Reverse = 1;
    EXPECT_EQ(item.GetFrame(0), last);
    EXPECT_EQ(item.GetFrame(2), first);
    EXPECT_EQ(item.m_slots.GetAt(0)->m_pFiltered, nullptr);
    EXPECT_EQ(item.GetFrame(3), nullptr);
    EXPECT_EQ(item.GetFrame(-1), nullptr);
}

TEST_F(PlaylistItemTest, OtherFiltersWorkOnCachedCopies)
{
    CPlaylistItem item;
    ASSERT_EQ(item.Open(MakeGif("anim.gif", 20, 10, Frames(2, 10))), 0);
    CFrameLoadCallback callback(&item);
    ASSERT_EQ(item.LoadFrames(&callback, &callback.m_nCancel), 0);
    CrImage* plain = item.GetFrame(0);
    CrRgbQuad before = plain->GetPixelColor(0, 0, false);
    // Filter fields take effect only through ResetFilters; GetFrame then builds and caches a
    // filtered copy, here a 20 x 10 frame turned to 10 x 20 with red inverted.
    item.Negate = 1;
    item.RotateLeft = 1;
    item.ResetFilters();
    CrImage* filtered = item.GetFrame(0);
    ASSERT_NE(filtered, plain);
    EXPECT_EQ(item.GetFrame(0), filtered);   // cached
    EXPECT_EQ(filtered->GetWidth(), 10);
    EXPECT_EQ(filtered->GetHeight(), 20);
    EXPECT_EQ(filtered->GetPixelColor(0, 0, false).rgbRed, 255 - before.rgbRed);
    EXPECT_EQ(item.m_strResolution, CString(L"10x20"));
    // ResetFilters drops the cached copies even when the filters stay on, so they are rebuilt by
    // the next GetFrame.
    item.ResetFilters();
    EXPECT_EQ(item.m_slots.GetAt(0)->m_pFiltered, nullptr);
    // Both turns together make a half turn and keep the resolution text.
    item.RotateRight = 1;
    item.ResetFilters();
    EXPECT_EQ(item.m_strResolution, CString(L"20x10"));
    EXPECT_EQ(item.GetFrame(1)->GetWidth(), 20);
}

TEST_F(PlaylistItemTest, IconsAreAtMost24Pixels)
{
    CSettingsValues settings;
    CPlaylistItem item;
    ASSERT_EQ(item.Open(MakeGif("wide.gif", 400, 100, Frames(1, 10))), 0);
    // Image 2 is the icon: 400 x 100 fitted to 24 pixels wide gives 24 x 6. Index 0 is the
    // thumbnail picture, and an index such as 7 gives null.
    CrImage* icon = item.GetImage(2);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetWidth(), 24);
    EXPECT_EQ(icon->GetHeight(), 6);
    EXPECT_EQ(item.GetImage(0), &item.m_thumbnailPicture);
    EXPECT_EQ(item.GetImage(7), nullptr);
}

TEST_F(PlaylistItemTest, TheDisplayImageShowsTheFilters)
{
    CSettingsValues settings;
    CPlaylistItem item;
    ASSERT_EQ(item.Open(MakeGif("wide.gif", 40, 20, Frames(1, 10))), 0);
    EXPECT_EQ(item.GetImage(1)->GetWidth(), 40);
    item.RotateRight = 1;
    // The display image, index 1, follows the filters: 40 x 20 turned right gives 20 x 40.
    item.ResetFilters();
    CrImage* display = item.GetImage(1);
    EXPECT_EQ(display, &item.m_display);
    EXPECT_EQ(display->GetWidth(), 20);
    EXPECT_EQ(display->GetHeight(), 40);
    EXPECT_EQ(item.m_thumbnail.GetWidth(), 40);   // the thumbnail itself stays as read
    // Smaller thumbnails make the display image smaller too.
    settings.ThumbnailCx = settings.ThumbnailCy = 100;
    CPlaylistItem big;
    ASSERT_EQ(big.Open(MakeGif("big.gif", 300, 150, Frames(1, 10))), 0);
    // Freeing the display image makes the next GetImage(1) rebuild it under the current settings:
    // 300 x 150 fitted into 50 x 50 gives 50 x 25.
    big.FreeDisplayImage();
    settings.ThumbnailCx = settings.ThumbnailCy = 50;
    EXPECT_EQ(big.GetImage(1)->GetWidth(), 50);
    EXPECT_EQ(big.GetImage(1)->GetHeight(), 25);
}

TEST_F(PlaylistItemTest, StoredFactsAreCheckedAgainstTheFile)
{
    CPlaylistItem item;
    item.m_strPath = MakeGif("anim.gif", 30, 20, Frames(2, 10));
    item.State = ITEM_READY;
    item.Width = 30;
    item.Height = 20;
    item.FrameCount = 2;
    item.Size = 12345678;   // another file than the one on disk now
    // The stored size does not match the file on disk, so LoadInfo reads the file again, which
    // updates Size and builds the thumbnail.
    EXPECT_EQ(item.LoadInfo(false), 0);
    EXPECT_NE(item.Size, 12345678);
    EXPECT_TRUE(item.m_thumbnail.IsValid());

    // Facts that agree with the file are taken as they are.
    CPlaylistItem same;
    same.m_strPath = item.m_strPath;
    same.State = ITEM_READY;
    same.Width = 30;
    same.Height = 20;
    same.FrameCount = 2;
    same.Size = item.Size;
    // When every stored fact matches the file, ReadInfo takes them as they are and returns 1.
    EXPECT_EQ(same.ReadInfo(false), 1);
}

} // namespace
