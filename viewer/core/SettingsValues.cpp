/*
 * Makes the first settings object built the one ViewerSettings() returns, and falls back to a
 * function-local default set when none exists; ApplyBounds() puts read values back into range.
 */
#include "SettingsValues.h"

namespace {
CSettingsValues* g_settings = nullptr;
} // namespace

bool AreThumbnailSizesValid(int cx, int cy)
{
    return cx >= kThumbnailWidthMin && cx <= kThumbnailWidthMax && cy >= kThumbnailHeightMin && cy <= kThumbnailHeightMax;
}

// Clamps into 0..kMaxRecentLimit, for example -3 becomes 0 and 45 becomes 30.
int ClampRecentMax(int size) { return size < 0 ? 0 : size > kMaxRecentLimit ? kMaxRecentLimit : size; }

CSettingsValues::CSettingsValues()
{
    if (!g_settings)
        g_settings = this;
}

CSettingsValues::~CSettingsValues()
{
    if (g_settings == this)
        g_settings = nullptr;
}

CSettingsValues& ViewerSettings()
{
    if (g_settings)
        return *g_settings;
    // A stand-in with the defaults, which must not keep the place of a settings object made later.
    static CSettingsValues defaults;
    // Building the local defaults registered them as g_settings when none was set, so that
    // registration is undone here.
    if (g_settings == &defaults)
        g_settings = nullptr;
    return defaults;
}

void CSettingsValues::ApplyBounds()
{
    MaxRecentFiles = ClampRecentMax(MaxRecentFiles);
    MaxRecentPlaylists = ClampRecentMax(MaxRecentPlaylists);
    // A valid side with an invalid partner is reset too, for example 100 by 500 becomes 200 by
    // 200.
    if (!AreThumbnailSizesValid(ThumbnailCx, ThumbnailCy))
        ThumbnailCx = ThumbnailCy = kThumbnailSizeDefault;
}
