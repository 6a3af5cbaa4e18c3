// imagetool frames on GIFs whose colours are easy to get wrong: every frame written as it is shown,
// only the pixels no frame covered (or that a frame left transparent) with alpha 0, the others in
// the colours the indexed frames show; a pixel no later frame touched as in the first frame, also
// where a full colour table leaves the transparency no spare index.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "CrImage.h"
#include "GifColourFixtures.h"
#include "GifPaths.h"
#include "ScratchFolder.h"

namespace {

class ImagetoolFramesTest : public ScratchFolderTest {};

TEST_F(ImagetoolFramesTest, OnlyUncoveredPixelsAreWrittenTransparent)
{
    for (const giftest::ColourFixture& f : giftest::ColourFixtures()) {
        SCOPED_TRACE(f.name);
        std::ofstream(m_folder / "in.gif", std::ios::binary)
            .write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()));
        std::filesystem::remove_all(m_folder / "out");
        std::filesystem::create_directories(m_folder / "out");
        const std::string command = std::string(IMAGETOOL_EXE) + " frames '" + (m_folder / "in.gif").string() + "' '" +
                                    (m_folder / "out").string() + "' > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const gifpaths::Path indexed = gifpaths::Decode(f.bytes, true, false);
        ASSERT_TRUE(indexed.ok);
        // A pixel no frame after the first has touched is written as in the first frame.
        const std::vector<std::vector<bool>> touched = gifpaths::Touched(f.bytes);
        ASSERT_EQ(touched.size(), indexed.frames.size());
        std::vector<uint32_t> first;
        for (size_t i = 0; i < indexed.frames.size(); i++) {
            char name[32];
            std::snprintf(name, sizeof name, "%03zu.png", i);
            CrImage png;
            ASSERT_TRUE(png.Load(Path(std::string("out/") + name), CRIMAGE_FORMAT_PNG)) << name;
            ASSERT_TRUE(png.AlphaIsValid()) << name;
            const gifpaths::Look& look = indexed.frames[i];
            ASSERT_EQ(size_t(png.GetWidth()) * size_t(png.GetHeight()), look.size());
            size_t p = 0;
            for (int32_t y = png.GetHeight() - 1; y >= 0; y--)
                for (int32_t x = 0; x < png.GetWidth(); x++, p++) {
                    const bool transparent = (look[p] & gifpaths::kTransparent) != 0;
                    ASSERT_EQ(png.AlphaGet(x, y), transparent ? 0 : 255) << name << " pixel " << p;
                    const uint32_t written = transparent ? gifpaths::kTransparent
                                                         : gifpaths::Rgb(png.GetPixelColor(x, y, false));
                    if (!transparent) {
                        ASSERT_EQ(gifpaths::PixelText(written), gifpaths::PixelText(look[p])) << name << " pixel " << p;
                    }
                    if (i == 0) {
                        first.push_back(written);
                    } else if (!touched[i][p]) {
                        ASSERT_EQ(gifpaths::PixelText(written), gifpaths::PixelText(first[p]))
                            << name << " pixel " << p << ", untouched since the first frame";
                    }
                }
        }
    }
}

} // namespace
