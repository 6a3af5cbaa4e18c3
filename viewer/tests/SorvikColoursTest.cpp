// Sorvik.exe showing GIFs whose colours are easy to get wrong, as a user meets them: transparent pixels
// whose colour opaque ones share, or of a grey ramp whose every entry is used, on the screen, in the
// thumbnail and in a frame saved with Ctrl+F; a still too large for true colour; an animation just
// under the memory limit, which must fit in the 32-bit program.
#include <gtest/gtest.h>

#include <windows.h>

#include "CrImage.h"
#include "GifColourFixtures.h"
#include "GifTestStream.h"
#include "GuiDriving.h"
#include "SorvikDriving.h"
#include "SorvikProcessTest.h"
#include "SorvikWindows.h"

namespace {

using giftest::GifBytes;
using giftest::Spec;

constexpr int kWidth = 120, kHeight = 80;

COLORREF Grey(int v) { return RGB(v, v, v); }

struct Quadrants {
    COLORREF topLeft, topRight, bottomLeft, bottomRight;
};

// One colour a quadrant, indices of the GIF's table.
std::vector<uint8_t> QuadrantPixels(uint8_t topLeft, uint8_t topRight, uint8_t bottomLeft, uint8_t bottomRight)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++)
            pixels.push_back(y < kHeight / 2 ? (x < kWidth / 2 ? topLeft : topRight)
                                             : (x < kWidth / 2 ? bottomLeft : bottomRight));
    return pixels;
}

// The colour of a full-screen frame of one index, coded once with a growing dictionary.
std::vector<uint8_t> UniformCodes(int width, int height, uint8_t index)
{
    return giftest::DeferredClearCodes(std::vector<uint8_t>(size_t(width) * size_t(height), index), 8);
}

class SorvikColoursTest : public SorvikProcessTest {
protected:
    HWND m_main = nullptr;

    void SetUp() override
    {
        SorvikProcessTest::SetUp();
        ASSERT_TRUE(WriteSorvikSetting(L"Repeat", 1));
        ASSERT_TRUE(WriteSorvikSetting(L"AutoAdvance", 0));
        // Black: a transparent pixel shown as such would read black, not as its entry's colour.
        ASSERT_TRUE(WriteSorvikSetting(L"BackgroundTheme", 2));
    }
    void Open(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        FILE* f = _wfopen(Path(name).GetString(), L"wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        fclose(f);
        ASSERT_TRUE(Start(L"\"" + Path(name) + L"\""));
        const CString title = CString::FromUtf8(name.c_str()) + L" - 1/1";
        m_main = WaitForSorvikWindow(title.str(), m_process.dwProcessId, 30000);
        ASSERT_NE(m_main, nullptr) << "no window named " << title.ToUtf8();
        MakeForeground(m_main);
    }
    // The colours at the middle of each quarter of a picture centred at `centre` on the screen.
    static Quadrants QuadrantsAround(POINT centre)
    {
        const int x = centre.x, y = centre.y, dx = kWidth / 4, dy = kHeight / 4;
        ScreenShot shot(RECT{x - dx, y - dy, x + dx + 1, y + dy + 1});
        return Quadrants{shot.At(x - dx, y - dy), shot.At(x + dx, y - dy), shot.At(x - dx, y + dy), shot.At(x + dx, y + dy)};
    }
    // The picture on the canvas, centred on it.
    Quadrants Shown() const
    {
        RECT r{};
        ::GetWindowRect(SorvikCanvas(m_main), &r);
        return QuadrantsAround(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    // The first cell's thumbnail, centred in its box.
    Quadrants Thumbnail() const { return QuadrantsAround(PlaylistCellCentre(SorvikPane(m_main, 1), 0)); }
    static bool Near(const Quadrants& s, const Quadrants& q)
    {
        return NearColour(s.topLeft, q.topLeft, 2) && NearColour(s.topRight, q.topRight, 2) &&
               NearColour(s.bottomLeft, q.bottomLeft, 2) && NearColour(s.bottomRight, q.bottomRight, 2);
    }
    bool WaitForShown(const Quadrants& q, DWORD ms = 30000) const
    {
        return WaitFor([&] { return Near(Shown(), q); }, ms);
    }
    static std::string Text(const Quadrants& s)
    {
        std::string text;
        for (COLORREF c : {s.topLeft, s.topRight, s.bottomLeft, s.bottomRight})
            text += "(" + std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," +
                    std::to_string(GetBValue(c)) + ")";
        return text;
    }
    std::string ShownText() const { return Text(Shown()); }
    // Ctrl+F and a name typed into the save dialog, as a user saves the frame on the screen.
    void SaveFrameAs(const CString& path)
    {
        TypeKeyInto(m_main, 'F', VK_CONTROL);
        HWND dialog = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            return (dialog = FindProcessWindow(m_process.dwProcessId, L"Save Current Frame to File")) != nullptr;
        }, 30000)) << "no save dialog";
        ASSERT_TRUE(EnterFileName(dialog, path)) << "no name box";
        ASSERT_TRUE(WaitFor([&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); })) << "the dialog stayed";
    }
};

COLORREF SavedPixel(const CrImage& image, int x, int y)
{
    const CrRgbQuad q = image.GetPixelColor(x, image.GetHeight() - 1 - y, false);
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

TEST_F(SorvikColoursTest, TransparentPixelsShowTheTransparentColourOnTheScreenInTheThumbnailAndInASavedFrame)
{
    // Each GIF ends on a frame that stays ten minutes, with pixels no frame covered: they show the
    // colour of the transparent entry, whether the key marking them had to move (its colour drawn
    // opaque too) or had nowhere to go (every entry of a grey ramp used).
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        Quadrants first;  // the first frame, as the thumbnail shows it
        Quadrants last;   // the last frame: the uncovered bottom left shows the transparent colour
    };
    // White, white, red: index 1 is transparent, index 0 the same white drawn opaque.
    GifBytes white;
    white.Header(kWidth, kHeight, {{255, 255, 255}, {255, 255, 255}, {200, 0, 0}, {0, 0, 0}})
        .Control(1, 60000, 1)
        .Image(Spec(0, 0, kWidth, kHeight, QuadrantPixels(1, 0, 1, 2)))
        .Trailer();
    // 256 greys, grey 200 transparent on the left; the second frame draws grey 200 opaque on the top half.
    GifBytes grey;
    grey.Header(kWidth, kHeight, giftest::GreyRamp())
        .Control(1, 20, 200)
        .Image(Spec(0, 0, kWidth, kHeight, QuadrantPixels(200, 60, 200, 90)))
        .Control(1, 20, 3)
        .Image(Spec(0, 0, kWidth, kHeight / 2, std::vector<uint8_t>(kWidth * kHeight / 2, 200)))
        .Control(1, 60000, 3)
        .Image(Spec(0, 0, 1, 1, {3}))
        .Trailer();
    // 256 greys, every one drawn (the top rows run through them all), grey 128 transparent on the left.
    std::vector<uint8_t> everyGrey = QuadrantPixels(128, 60, 128, 90);
    for (size_t i = 0; i < 256; i++)
        everyGrey[i] = uint8_t(i);
    GifBytes ramp;
    ramp.Header(kWidth, kHeight, giftest::GreyRamp())
        .Control(1, 60000, 128)
        .Image(Spec(0, 0, kWidth, kHeight, everyGrey))
        .Trailer();
    const Quadrants whiteLook{RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(200, 0, 0)};
    const Case cases[] = {
        {"white.gif", white.b, whiteLook, whiteLook},
        {"grey.gif", grey.b, {Grey(200), Grey(60), Grey(200), Grey(90)}, {Grey(200), Grey(200), Grey(200), Grey(90)}},
        {"every-grey.gif", ramp.b, {Grey(128), Grey(60), Grey(128), Grey(90)}, {Grey(128), Grey(60), Grey(128), Grey(90)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.name, c.bytes);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitForShown(c.last)) << "on the screen: " << ShownText();
        const CString saved = Path(std::string(c.name) + ".png");
        SaveFrameAs(saved);
        CrImage back;
        ASSERT_TRUE(WaitFor([&] { return back.Load(saved, CRIMAGE_FORMAT_PNG); })) << "not written";
        ASSERT_EQ(back.GetWidth(), kWidth);
        EXPECT_FALSE(back.IsTransparent());
        EXPECT_FALSE(back.AlphaIsValid());
        const int x0 = kWidth / 4, x1 = 3 * kWidth / 4, y0 = kHeight / 4, y1 = 3 * kHeight / 4;
        EXPECT_EQ(SavedPixel(back, x0, y0), c.last.topLeft);
        EXPECT_EQ(SavedPixel(back, x1, y0), c.last.topRight);
        EXPECT_EQ(SavedPixel(back, x0, y1), c.last.bottomLeft);
        EXPECT_EQ(SavedPixel(back, x1, y1), c.last.bottomRight);
        // Stopped, the viewer shows the playlist, whose cell shows the item's thumbnail: the first frame.
        TypeKeyInto(m_main, 'S', VK_CONTROL);
        HWND list = SorvikPane(m_main, 1);
        ASSERT_TRUE(WaitFor([&] { return list && ::IsWindowVisible(list) && !::IsWindowVisible(SorvikCanvas(m_main)); }))
            << "Ctrl+S did not stop and show the playlist";
        EXPECT_TRUE(WaitFor([&] { return Near(Thumbnail(), c.first); })) << "the thumbnail: " << Text(Thumbnail());
        EXPECT_TRUE(m_sorvik.Close(m_main));
    }
}

TEST_F(SorvikColoursTest, AStillTooLargeForTrueColourPlays)
{
    // 10000 x 10000 with 256 colours and one 10 x 10 image: 95 MB at 8 bits, 286 MB at 24.
    std::vector<CrRgbColor> table = giftest::Colors(256);
    table[0] = CrRgbColor{30, 160, 90};
    GifBytes g;
    g.Header(10000, 10000, table).Image(Spec(20, 30, 10, 10, std::vector<uint8_t>(100, 9))).Trailer();
    Open("huge.gif", g.b);
    if (HasFatalFailure())
        return;
    const COLORREF ground = RGB(30, 160, 90);
    EXPECT_TRUE(WaitForShown(Quadrants{ground, ground, ground, ground}, 60000)) << "on the screen: " << ShownText();
    EXPECT_TRUE(m_sorvik.Close(m_main));
}

TEST_F(SorvikColoursTest, AnAnimationJustUnderTheMemoryLimitPlaysToItsLastFrame)
{
    // 536 frames of 1000 x 1000, kept in true colour: 1,608,000,000 bytes, just under 1536 MB. The
    // frames alternate two colours; the last is a third, which shows only once every frame is held.
    const int side = 1000, frames = 536;
    GifBytes g;
    g.Header(side, side, {{200, 40, 40}, {40, 40, 200}, {40, 200, 40}, {0, 0, 0}});
    std::vector<uint8_t> codes[3] = {UniformCodes(side, side, 0), UniformCodes(side, side, 1), UniformCodes(side, side, 2)};
    for (int i = 0; i < frames; i++) {
        const int colour = i + 1 == frames ? 2 : i % 2;
        g.Control(1, i + 1 == frames ? 60000 : 2).Descriptor(Spec(0, 0, side, side, {})).Raw({8}).Raw(codes[colour]);
    }
    Open("limit.gif", g.Trailer().b);
    if (HasFatalFailure())
        return;
    const COLORREF last = RGB(40, 200, 40);
    EXPECT_TRUE(WaitForShown(Quadrants{last, last, last, last}, 180000))
        << "the last frame never showed: " << ShownText();
    EXPECT_TRUE(m_sorvik.Close(m_main));
}

} // namespace
