/*
 * Checks CSettingsValues on its own: ApplyBounds clamps the recent-list maxima and resets
 * thumbnail sizes that are out of range, ViewerSettings() returns the object once one is
 * constructed, and a new object carries the default values. The bounds the dialog check uses are
 * the same constants.
 */
#include <gtest/gtest.h>

#include "SettingsValues.h"
#include "ViewerTestSupport.h"

namespace {

TEST(SettingsBounds, RecentMaximaAreClampedAndBadThumbnailSizesReset)
{
    struct Case {
        int recent, expectedRecent, cx, cy, expectedCx, expectedCy;
    } cases[] = {
        {99, 30, 39, 200, 200, 200},
        {-5, 0, 200, 301, 200, 200},
        {10, 10, 40, 30, 40, 30},
        {30, 30, 400, 300, 400, 300},
        {0, 0, 401, 100, 200, 200},
        {1, 1, 100, 29, 200, 200},
        {2, 2, 64, 400, 200, 200},
    };
    // Recent maxima clamp into 0..30; a thumbnail size outside 40..400 wide or 30..300 high resets
    // both sides to 200, as with 64 by 400, where only the height is out of range.
    for (const Case& c : cases) {
        CSettingsValues s;
        s.MaxRecentFiles = s.MaxRecentPlaylists = c.recent;
        s.ThumbnailCx = c.cx;
        s.ThumbnailCy = c.cy;
        s.ApplyBounds();
        EXPECT_EQ(s.MaxRecentFiles, c.expectedRecent);
        EXPECT_EQ(s.MaxRecentPlaylists, c.expectedRecent);
        EXPECT_EQ(s.ThumbnailCx, c.expectedCx) << c.cx << "x" << c.cy;
        EXPECT_EQ(s.ThumbnailCy, c.expectedCy) << c.cx << "x" << c.cy;
    }
    // The bounds the settings dialog checks are the ones reading applies.
    EXPECT_TRUE(AreThumbnailSizesValid(kThumbnailWidthMin, kThumbnailHeightMin));
    EXPECT_TRUE(AreThumbnailSizesValid(kThumbnailWidthMax, kThumbnailHeightMax));
    EXPECT_FALSE(AreThumbnailSizesValid(kThumbnailWidthMin - 1, kThumbnailHeightMin));
    EXPECT_FALSE(AreThumbnailSizesValid(kThumbnailWidthMax, kThumbnailHeightMax + 1));
}

TEST(SettingsDefaults, AStandInNeverHidesTheRealSettings)
{
    // ViewerSettings() answers even before any CSettingsValues exists; once one is constructed, it
    // returns that one, so real's 55 is the value it reports.
    ViewerSettings().Zoom = 100;   // no settings object yet: the stand-in answers
    CSettingsValues real;
    real.Zoom = 55;
    EXPECT_EQ(&ViewerSettings(), &real);
    EXPECT_EQ(ViewerSettings().Zoom, 55);
}

TEST(SettingsDefaults, MatchTheDocumentedValues)
{
    CSettingsValues s;
    EXPECT_EQ(s.ViewLayout, 2);
    EXPECT_EQ(s.PlaylistViewStyle, 1);
    EXPECT_EQ(s.Repeat, 0);
    EXPECT_EQ(s.AutoAdvance, 1);
    EXPECT_EQ(s.EscToExitFullScreen, 10);
    EXPECT_EQ(s.ThumbnailCx, 200);
    EXPECT_EQ(s.ThumbnailCy, 200);
    EXPECT_EQ(s.BackgroundTheme, 2);
    EXPECT_EQ(s.Zoom, 100);
    EXPECT_EQ(s.AutoCheckUpdateEvery, 7);
    EXPECT_EQ(s.CacheFrames, 0);
}

} // namespace
