/*
 * Tests CCompactThumbnail and CShownPictures. Keep turns a decoded picture into compact stored
 * bytes. Decode must give back a picture of the same size within a small colour difference, and
 * Jpeg gives the stored bytes as a JPEG stream. KeepStored takes bytes read from elsewhere: a
 * fitting JPEG is kept byte for byte, other readable pictures are reduced or re-encoded, and
 * unreadable ones are refused. CShownPictures is a process-wide singleton, so the fixture saves
 * its byte budget in SetUp and restores it in TearDown. Under that budget, showing an item decodes
 * its picture and lets go of the pictures shown longest ago.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>

#include "CompactThumbnail.h"
#include "CrImage.h"
#include "PlaylistItem.h"
#include "SettingsValues.h"
#include "ShownPictures.h"
#include "ViewGeometry.h"

namespace {

enum class Look { SMOOTH, STRIPES, PHOTO };
constexpr int kStripe = 20;

// Pictures of the kinds GIFs show, as the viewer scales them to thumbnails: smooth colour fields,
// hard-edged cartoon stripes, and a dithered photograph (random dots, averaged by the scaling).
CrImage Picture(Look look, int width, int height)
{
    // A PHOTO is drawn eight times larger and then scaled down, so its random dots average into
    // mid tones, as a dithered image does when it is scaled.
    const int scale = look == Look::PHOTO ? 8 : 1;
    CrImage source(width * scale, height * scale, 24);
    // A fixed seed gives the same dots on every run, so the sizes the test asserts on stay
    // repeatable.
    std::mt19937 random(7);
    for (int y = 0; y < source.GetHeight(); y++)
        for (int x = 0; x < source.GetWidth(); x++) {
            uint8_t r, g, b;
            if (look == Look::SMOOTH) {
                // 128 + 127 × sin ranges from 1 to 255, so the value always fits in a uint8_t
                // without wrapping.
                r = uint8_t(128 + 127 * std::sin(x / 17.0));
                g = uint8_t(128 + 127 * std::sin(y / 23.0 + x / 31.0));
                b = uint8_t(128 + 127 * std::cos((x + y) / 29.0));
            } else if (look == Look::STRIPES) {
                // This makes a checkerboard of 20-pixel squares. For example, at x = 50, y = 30
                // the sum is 2 + 1 = 3, which is odd, so the pixel is "on".
                const bool on = (x / kStripe + y / kStripe) % 2 != 0;
                r = on ? 230 : 20, g = on ? 200 : 60, b = on ? 40 : 180;
            } else {
                // The shade rises from 60 at the top left to nearly 180 at the bottom right. Each
                // dot is lit with a probability of shade / 256.
                const int shade = 60 + (x + y) * 120 / (source.GetWidth() + source.GetHeight());
                const bool dot = int(random() % 256) < shade;
                r = dot ? 250 : 30, g = dot ? 220 : 40, b = dot ? 190 : 70;
            }
            // CrRgbQuad takes its fields in the order blue, green, red, reserved.
            source.SetPixelColor(x, y, CrRgbQuad{b, g, r, 0});
        }
    if (scale == 1)
        return source;
    CrImage scaled;
    // The source is scaled to exactly width by height over a black background.
    source.Thumbnail(width, height, CrRgbQuad{0, 0, 0, 0}, &scaled);
    return scaled;
}

// Returns the largest difference over the three channels, so 0 means the two pixels are identical.
int Difference(const CrImage& a, const CrImage& b, int x, int y)
{
    const CrRgbQuad p = a.GetPixelColor(x, y, false), q = b.GetPixelColor(x, y, false);
    return std::max({std::abs(p.rgbRed - q.rgbRed), std::abs(p.rgbGreen - q.rgbGreen), std::abs(p.rgbBlue - q.rgbBlue)});
}

// Returns an empty string when encoding fails. The encoder's buffer is released with free whether
// or not it was filled.
std::string Encode(CrImage& image, uint32_t format)
{
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    std::string bytes;
    if (image.Encode(&buffer, &size, format))
        bytes.assign(reinterpret_cast<const char*>(buffer), size_t(size));
    free(buffer);
    return bytes;
}

// 20,000 items at every thumbnail size, in half the 2 GB of the 32-bit viewer.
constexpr size_t kItems = 20000;
// 1 << 30 is 1,073,741,824 bytes, so each of the 20,000 items may take at most about 53,687 bytes,
// its CPlaylistItem included.
constexpr size_t kThumbnailsAtMost = size_t(1) << 30;

TEST(CompactThumbnail, TwentyThousandFitAtEveryThumbnailSize)
{
    struct Size {
        int cx, cy;
    } const sizes[] = {{100, 100}, {200, 150}, {200, 200}, {300, 300}, {kThumbnailWidthMax, kThumbnailHeightMax}};
    for (const Size& box : sizes)
        for (const Look look : {Look::SMOOTH, Look::STRIPES, Look::PHOTO}) {
            // A picture of 4:3 filling the box, as the first frame of a larger GIF scaled down.
            const ViewSize fitted = FitThumbnail(ViewSize{box.cx * 4, box.cx * 3}, ViewSize{box.cx, box.cy});
            SCOPED_TRACE(testing::Message() << fitted.cx << " x " << fitted.cy << " look " << int(look));
            CrImage picture = Picture(look, fitted.cx, fitted.cy);
            CCompactThumbnail thumbnail;
            ASSERT_TRUE(thumbnail.Keep(picture));
            EXPECT_LE((thumbnail.GetSize() + sizeof(CPlaylistItem)) * kItems, kThumbnailsAtMost)
                << thumbnail.GetSize() << " bytes kept of " << picture.GetSize();
            CrImage shown;
            ASSERT_TRUE(thumbnail.Decode(shown));
            ASSERT_EQ(shown.GetWidth(), picture.GetWidth());
            ASSERT_EQ(shown.GetHeight(), picture.GetHeight());
            // Amid a stripe, away from its edges, where JPEG rings.
            const int x = kStripe * 2 + kStripe / 2, y = kStripe + kStripe / 2;
            // The sample point is x = 50, y = 30, ten pixels inside a stripe square on every side.
            // The colour there may differ by at most 12 in any channel.
            EXPECT_LE(Difference(shown, picture, x, y), 12) << "at " << x << ", " << y;
        }
}

// A 5 × 3 picture must come back with every pixel exact, yet Jpeg still gives a JPEG stream.
TEST(CompactThumbnail, ASmallPictureKeepsEveryPixel)
{
    CrImage picture(5, 3, 24);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++)
            picture.SetPixelColor(x, y, CrRgbQuad{uint8_t(x * 60), uint8_t(y * 120), uint8_t(255 - x * 50), 0});
    CCompactThumbnail thumbnail;
    ASSERT_TRUE(thumbnail.Keep(picture));
    CrImage shown;
    ASSERT_TRUE(thumbnail.Decode(shown));
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++)
            EXPECT_EQ(Difference(shown, picture, x, y), 0) << x << ", " << y;
    // Its file is a JPEG all the same.
    const std::string jpeg = thumbnail.Jpeg();
    // 0xFF 0xD8 is the JPEG start-of-image marker, which begins every JPEG stream.
    ASSERT_GE(jpeg.size(), 2u);
    EXPECT_EQ(uint8_t(jpeg[0]), 0xFF);
    EXPECT_EQ(uint8_t(jpeg[1]), 0xD8);
}

TEST(CompactThumbnail, StoredThumbnailsAreKeptAsTheyAreOrMadeToFit)
{
    CrImage small = Picture(Look::SMOOTH, 160, 120), large = Picture(Look::SMOOTH, 800, 600);
    const std::string smallJpeg = Encode(small, CRIMAGE_FORMAT_JPG);
    // Segments that decoders pass over, after the start of the picture: a megabyte of them.
    std::string padded = smallJpeg.substr(0, 2);
    // Each padding segment is an APP15 marker (FF EF) with length FFFF. The length counts its own
    // two bytes, leaving 65533 bytes of payload. Sixteen of them add 16 × 65,537 bytes, about 1
    // MB, after the start marker.
    for (int i = 0; i < 16; i++)
        padded += std::string("\xFF\xEF\xFF\xFF", 4) + std::string(65533, 'x');
    padded += smallJpeg.substr(2);
    struct Case {
        const char* what;
        std::string bytes;
        bool kept;
        int width, height;
        bool sameBytes;
    } const cases[] = {
        {"a JPEG that fits", smallJpeg, true, 160, 120, true},
        {"a JPEG larger than any thumbnail", Encode(large, CRIMAGE_FORMAT_JPG), true, 400, 300, false},
        {"a bitmap", Encode(small, CRIMAGE_FORMAT_BMP), true, 160, 120, false},
        {"a JPEG that carries far more than its picture", padded, true, 160, 120, false},
        {"a JPEG cut short in its header", smallJpeg.substr(0, 20), false, 0, 0, false},
        {"words", "no picture at all", false, 0, 0, false},
        {"nothing", "", false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCompactThumbnail thumbnail;
        // The 800 × 600 JPEG is expected back at 400 × 300 when fitted to the largest thumbnail
        // box.
        EXPECT_EQ(thumbnail.KeepStored(c.bytes, kThumbnailWidthMax, kThumbnailHeightMax), c.kept);
        EXPECT_EQ(thumbnail.IsValid(), c.kept);
        EXPECT_EQ(thumbnail.GetWidth(), c.width);
        EXPECT_EQ(thumbnail.GetHeight(), c.height);
        if (c.sameBytes) {
            EXPECT_EQ(thumbnail.Jpeg(), c.bytes);
        }
        // The kept bytes may not exceed the raw 24-bit pixels. For a refused input the bound is 0
        // × 0 × 3, so nothing at all may be kept.
        EXPECT_LE(thumbnail.GetSize(), size_t(c.width) * size_t(c.height) * 3);
        CrImage shown;
        EXPECT_EQ(thumbnail.Decode(shown), c.kept);
        // After a refused input the output picture is left with width 0.
        EXPECT_EQ(shown.GetWidth(), c.width);
    }
}

// The pictures decoded to show thumbnails take a bounded amount of memory, however many items
// have been shown: those shown longest ago are let go and decoded again when shown again.
class ShownPicturesTest : public ::testing::Test {
protected:
    CSettingsValues m_settings;
    size_t m_budget = 0;
    std::vector<std::unique_ptr<CPlaylistItem>> m_items;
    size_t m_pictureBytes = 0;

    void SetUp() override
    {
        // The singleton's budget is saved so TearDown can restore it for the other tests that
        // share it.
        m_budget = CShownPictures::Instance().GetBudget();
        CrImage picture = Picture(Look::SMOOTH, 100, 75);
        // With a budget of 3.5 pictures, three decoded pictures fit, and showing a fourth lets one
        // go.
        m_pictureBytes = picture.GetSize();
        for (int i = 0; i < 6; i++) {
            m_items.push_back(std::make_unique<CPlaylistItem>());
            ASSERT_TRUE(m_items.back()->m_thumbnail.Keep(picture));
        }
        // Room for three pictures.
        CShownPictures::Instance().SetBudget(3 * m_pictureBytes + m_pictureBytes / 2);
    }
    void TearDown() override
    {
        // The items are destroyed first, so their pictures leave the singleton's count before the
        // budget is restored.
        m_items.clear();
        CShownPictures::Instance().SetBudget(m_budget);
    }
    // Lists the indices of the items whose picture is decoded at the moment.
    std::vector<int> Decoded() const
    {
        std::vector<int> decoded;
        for (size_t i = 0; i < m_items.size(); i++)
            if (m_items[i]->m_thumbnailPicture.IsValid())
                decoded.push_back(int(i));
        return decoded;
    }
};

TEST_F(ShownPicturesTest, TheItemsShownLastKeepTheirPictures)
{
    // The singleton may already hold bytes from elsewhere, so the test checks only the growth from
    // this value.
    const size_t before = CShownPictures::Instance().GetBytes();
    struct Step {
        int shown;
        std::vector<int> decoded;
    } const steps[] = {
        {0, {0}}, {1, {0, 1}}, {2, {0, 1, 2}}, {3, {1, 2, 3}}, {4, {2, 3, 4}},
        {2, {2, 3, 4}},   // shown again: it stays, and the others age
        {5, {2, 4, 5}},
        {0, {0, 2, 5}},   // decoded anew
    };
    // Trace: after 0, 1 and 2, showing 3 lets go of 0, the oldest. Showing 2 again makes it the
    // newest, so 5 then lets go of 3 (order 3, 4, 2). Finally 0 lets go of 4 (order 4, 2, 5).
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "item " << step.shown << " shown");
        CrImage* shown = m_items[size_t(step.shown)]->GetImage(1);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->GetWidth(), 100);
        EXPECT_EQ(Decoded(), step.decoded);
        EXPECT_LE(CShownPictures::Instance().GetBytes() - before, CShownPictures::Instance().GetBudget());
    }
    // An item that goes is no longer counted.
    m_items[0].reset();
    // Items 2 and 5 stay decoded, so two pictures' bytes remain counted.
    EXPECT_EQ(CShownPictures::Instance().GetBytes() - before, 2 * m_pictureBytes);
}

} // namespace
