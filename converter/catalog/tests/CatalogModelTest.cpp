/*
 * Checks the catalogue that LoadBuiltins builds: its two groups, each format's preset count and
 * fields, the custom preset, the case rules of the lookups, settings comparison, the list and
 * summary texts and Reset. A last test covers CMediaInfo's stream split. Each fixture test starts
 * from its own freshly loaded CAppFormatCatalog, so a test that erases presets or edits settings
 * leaves the others untouched. The Format and Preset helpers record a failure that names the
 * missing id or preset name, so a misspelt name in a case shows which one it was.
 */
#include "CatalogTestSupport.h"

#include <gtest/gtest.h>

namespace {

class CatalogModel : public ::testing::Test {
protected:
    // The catalogue is loaded anew for every test; GroupsFormatsAndPresetCounts expects this load
    // to leave m_modified at 1.
    void SetUp() override { LoadBuiltins(m_catalog); }

    // FindFormat ignores case, so the id need not match the table's spelling exactly; the message
    // carries the id that was not found.
    CMediaFormatInfo& Format(const wchar_t* id)
    {
        CMediaFormatInfo* format = m_catalog.FindFormat(id);
        EXPECT_TRUE(format) << CString(id).ToUtf8();
        return *format;
    }
    // FindPreset answers "Custom" in any case with the format's custom preset, which is not in
    // m_presets.
    CMediaPreset& Preset(const wchar_t* format, const wchar_t* name)
    {
        CMediaPreset* preset = m_catalog.FindPreset(format, name);
        EXPECT_TRUE(preset) << CString(name).ToUtf8();
        return *preset;
    }

    CAppFormatCatalog m_catalog;
};

TEST_F(CatalogModel, GroupsFormatsAndPresetCounts)
{
    // The groups come in a fixed order, video first and device second; the checks below index them
    // by that position.
    ASSERT_EQ(m_catalog.m_groups.size(), 2u);
    const CMediaFormatGroup& video = *m_catalog.m_groups[0];
    const CMediaFormatGroup& device = *m_catalog.m_groups[1];
    EXPECT_EQ(video.m_id, CString(L"MCG_Video"));
    EXPECT_EQ(video.m_name, CString(L"Video"));
    EXPECT_EQ(video.m_category, MEDIA_CATEGORY_VIDEO);
    EXPECT_EQ(video.m_flags, MEDIA_ITEM_GROUP);
    EXPECT_EQ(device.m_id, CString(L"MCG_Device"));
    EXPECT_EQ(device.m_name, CString(L"Device"));
    EXPECT_EQ(device.m_category, MEDIA_CATEGORY_DEVICE_GROUP);
    // The catalogue's constructor resets m_flags to 0, while each group keeps the MEDIA_ITEM_GROUP
    // flag that CMediaFormatGroup's constructor set.
    EXPECT_EQ(m_catalog.m_flags, 0u);
    // A load that takes the built-in presets marks the catalogue modified, so a later Save does
    // not return 1 for want of changes.
    EXPECT_EQ(m_catalog.m_modified, 1);

    // Rows follow the display order of m_formats and are compared by position, so a format added
    // to the tables needs its row at the same place here.
    struct Expected {
        const wchar_t* id;
        size_t presets;
        bool hidden;
    } const videoFormats[] = {
        {L"MC_mp4", 15, false}, {L"MC_wmv", 7, false}, {L"MC_mov", 6, false}, {L"MC_3g2", 2, false},
        {L"MC_3gp", 2, false}, {L"MC_asf", 1, true}, {L"MC_avi", 11, false}, {L"MC_dv", 2, true},
        {L"MC_flv", 6, false}, {L"MC_gif", 1, true}, {L"MC_m4v", 1, true}, {L"MC_mkv", 5, false},
        {L"MC_mp4.web", 10, false}, {L"MC_mpeg1", 3, false}, {L"MC_mpeg2", 7, false}, {L"MC_ogv", 3, true},
        {L"MC_swf", 8, false}, {L"MC_ts", 6, false}, {L"MC_vob", 2, true}, {L"MC_webm", 9, false},
        {L"MC_DVD", 6, false}, {L"MC_SVCD", 2, true}, {L"MC_VCD", 2, false},
    };
    const Expected deviceFormats[] = {
        {L"MC_Apple", 17, false}, {L"MC_Amazon", 5, false}, {L"MC_Android", 11, false},
        {L"MC_BlackBerry", 9, false}, {L"MC_Google", 4, false}, {L"MC_HTC", 10, false}, {L"MC_LG", 6, false},
        {L"MC_Microsoft", 5, false}, {L"MC_Motorola", 7, false}, {L"MC_Nokia", 20, false},
        {L"MC_Samsung", 16, false}, {L"MC_Sony", 13, false}, {L"MC_WindowsPhone", 4, false},
        {L"MC_avi.devices", 16, false}, {L"MC_mp4.devices", 18, false}, {L"MC_wmv.devices", 14, false},
    };
    // An ASSERT inside the lambda returns only from the lambda, so a wrong format count skips that
    // group's rows while the other group is still checked.
    auto check = [](const CMediaFormatGroup& group, const Expected* expected, size_t count, int32_t category) {
        ASSERT_EQ(group.m_formats.size(), count);
        for (size_t i = 0; i < count; ++i) {
            const CMediaFormatInfo& format = *group.m_formats[i];
            EXPECT_EQ(format.m_id, CString(expected[i].id));
            EXPECT_EQ(format.m_presets.size(), expected[i].presets) << format.m_id.ToUtf8();
            // The hidden bit lives in m_flags beside the format bits and is tested alone here.
            EXPECT_EQ((format.m_flags & MEDIA_ITEM_HIDDEN) != 0, expected[i].hidden) << format.m_id.ToUtf8();
            EXPECT_EQ(format.m_category, category);
            EXPECT_EQ(format.m_defaultPreset, 0);
            EXPECT_EQ(format.m_defaultVideoCodec, 0);
            EXPECT_EQ(format.m_defaultAudioCodec, 0);
            EXPECT_TRUE(format.m_extraOptions.IsEmpty());
            EXPECT_EQ(format.m_customPresetPos, -1);
        }
    };
    check(video, videoFormats, std::size(videoFormats), MEDIA_CATEGORY_VIDEO);
    check(device, deviceFormats, std::size(deviceFormats), MEDIA_CATEGORY_DEVICE);
}

TEST_F(CatalogModel, FormatFields)
{
    const CMediaFormatInfo& web = Format(L"MC_mp4.web");
    EXPECT_EQ(web.m_name, CString(L"MP4 for Web"));
    EXPECT_EQ(web.m_extension, CString(L".mp4"));
    EXPECT_EQ(web.m_formatName, CString(L"MP4"));
    EXPECT_EQ(web.m_muxer, CString(L"mp4"));
    EXPECT_EQ(web.m_flags, MEDIA_FORMAT_VIDEO | MEDIA_FORMAT_AUDIO);
    // The order of m_videoCodecs is fixed by the build, and index 1 of MP4 for Web is its web
    // libx264 entry.
    ASSERT_EQ(web.m_videoCodecs.size(), 5u);
    EXPECT_EQ(web.m_videoCodecs[1]->m_id, CString(L"VC_libx264.web"));
    EXPECT_EQ(web.m_audioCodecs.size(), 4u);

    const CMediaFormatInfo& gif = Format(L"MC_gif");
    // A format without audio has no MEDIA_FORMAT_AUDIO bit and an empty audio list; GIF is also
    // hidden.
    EXPECT_EQ(gif.m_flags, MEDIA_FORMAT_VIDEO | MEDIA_ITEM_HIDDEN);
    EXPECT_TRUE(gif.m_audioCodecs.empty());
    EXPECT_EQ(Format(L"MC_avi").m_videoCodecs.size(), 16u);  // with the DivX entry
    EXPECT_EQ(Format(L"MC_avi").m_audioCodecs.size(), 11u);
    EXPECT_EQ(Format(L"MC_mkv").m_muxer, CString(L"matroska"));
    EXPECT_EQ(Format(L"MC_BlackBerry").m_formatName, CString(L"MPEG-4"));
    EXPECT_EQ(Format(L"MC_WindowsPhone").m_name, CString(L"Windows Phone"));
}

TEST_F(CatalogModel, CustomPresetIsACopyOfTheFirst)
{
    for (const auto& group : m_catalog.m_groups) {
        for (const auto& format : group->m_formats) {
            // Every format must have a custom preset and at least one listed preset, since both
            // are dereferenced without a check.
            const CMediaPreset& custom = *format->m_customPreset;
            const CMediaPreset& first = *format->m_presets[0];
            EXPECT_EQ(CString(custom.m_settings.name), CString(L"Custom"));
            EXPECT_EQ(custom.m_settings.flags, MEDIA_PRESET_CUSTOM);
            EXPECT_EQ(custom.m_videoCodec, first.m_videoCodec);
            EXPECT_EQ(custom.m_audioCodec, first.m_audioCodec);
            EXPECT_EQ(custom.m_settings.width, first.m_settings.width);
            // Like every preset, it loses its sound on load, for good.
            EXPECT_EQ(custom.m_settings.audioFlags, first.m_settings.audioFlags);
            // Both bits must be set; having only one of them fails.
            EXPECT_EQ(MEDIA_NO_STREAM | MEDIA_STREAM_LOCKED,
                      custom.m_settings.audioFlags & (MEDIA_NO_STREAM | MEDIA_STREAM_LOCKED));
        }
    }
}

TEST_F(CatalogModel, EveryListedPresetHasItsAudioSwitchedOff)
{
    for (const auto& group : m_catalog.m_groups) {
        for (const auto& format : group->m_formats) {
            // Only the top two bits of audioFlags are masked; both must be set for every listed
            // preset of every format.
            for (const auto& preset : format->m_presets)
                EXPECT_EQ(preset->m_settings.audioFlags & 0xC0000000u, 0xC0000000u);
        }
    }
}

TEST_F(CatalogModel, PresetsAndTheirEntries)
{
    const CMediaPreset& p = Preset(L"MC_mp4", L"H.264 - 240p");
    // The preset points back at the format object that owns it, so it can be compared by address
    // with Format's result.
    EXPECT_EQ(p.m_format, &Format(L"MC_mp4"));
    ASSERT_TRUE(p.m_videoCodec);
    EXPECT_EQ(p.m_videoCodec->m_id, CString(L"VC_libx264"));
    EXPECT_EQ(p.m_audioCodec->m_id, CString(L"AC_libfdk_aac"));
    EXPECT_EQ(p.m_settings.width, 320);
    EXPECT_EQ(p.m_settings.videoFlags, MEDIA_SAME_QUALITY);

    const CMediaPreset& nokia = Preset(L"MC_Nokia", L"176x144");
    // A preset's name does not give its stored width: the one named 176x144 stores 172 and the one
    // named 640x480 stores 320.
    EXPECT_EQ(nokia.m_settings.width, 172);
    EXPECT_EQ(Preset(L"MC_Nokia", L"640x480").m_settings.width, 320);
    EXPECT_EQ(Preset(L"MC_wmv.devices", L"Zune").m_settings.rateDen, 0);
    EXPECT_EQ(CString(Preset(L"MC_webm", L"HD 1080p").m_settings.videoPreset), CString(L"libvpx-1080p"));
    EXPECT_EQ(CString(Format(L"MC_Amazon").m_presets[2]->m_settings.name), CString(L"Kindle Fire HD 8.9\" - H.264"));
    // GIF presets resolve no audio entry, so m_audioCodec is null.
    EXPECT_EQ(Preset(L"MC_gif", L"Auto").m_audioCodec, nullptr);

    // The DivX presets have their entry: MPEG-4 under DivX's name, in both formats.
    for (const wchar_t* id : {L"MC_avi", L"MC_mp4"}) {
        const CMediaPreset& divx = Preset(id, L"DivX");
        ASSERT_TRUE(divx.m_videoCodec);
        EXPECT_EQ(divx.m_videoCodec->m_id, CString(L"VC_mpeg4.divx"));
        EXPECT_EQ(divx.m_videoCodec->m_codecName, CString(L"mpeg4"));
        EXPECT_EQ(divx.m_videoCodec->m_name, CString(L"DivX"));
        EXPECT_TRUE(divx.m_audioCodec);
        // The DivX entry is the last of the format's video list, and the preset points at that
        // very object rather than at a copy.
        EXPECT_EQ(Format(id).m_videoCodecs.back().get(), divx.m_videoCodec);
    }
}

TEST_F(CatalogModel, Lookups)
{
    // Both the format id and the preset name match regardless of case.
    EXPECT_EQ(m_catalog.FindPreset(L"mc_mp4", L"custom"), Format(L"MC_mp4").m_customPreset.get());
    // "H.264 - 240p" is index 1 of MC_mp4's list.
    EXPECT_EQ(m_catalog.FindPreset(L"MC_mp4", L"h.264 - 240p"), Format(L"MC_mp4").m_presets[1].get());
    EXPECT_EQ(m_catalog.FindPreset(L"MC_nothing", L"Custom"), nullptr);
    EXPECT_EQ(m_catalog.FindPreset(L"MC_mp4", L"Nothing"), nullptr);
    // A null format id yields null before the preset name is looked at.
    EXPECT_EQ(m_catalog.FindPreset(nullptr, L"Custom"), nullptr);
    EXPECT_EQ(m_catalog.FindFormat(L"MC_WMV.DEVICES"), &Format(L"MC_wmv.devices"));
    // The first of two presets of one name.
    EXPECT_EQ(m_catalog.FindPreset(L"MC_avi.devices", L"BBK Media Player - 800x480"),
              Format(L"MC_avi.devices").m_presets[3].get());

    const CMediaFormatInfo& mp4 = Format(L"MC_mp4");
    // Codec lookups within a format are case-sensitive, unlike the catalogue's lookups:
    // "vc_libx265" misses.
    EXPECT_TRUE(mp4.FindVideoCodec(L"VC_libx265"));
    EXPECT_EQ(mp4.FindVideoCodec(L"vc_libx265"), nullptr);
    EXPECT_EQ(mp4.FindAudioCodec(L"AC_wmav2"), nullptr);
    // An empty id on a format with no audio entries yields null.
    EXPECT_EQ(Format(L"MC_gif").FindAudioCodec(L""), nullptr);

    // A catalogue that was never loaded has no groups, so every FindFormat returns null.
    CAppFormatCatalog empty;
    EXPECT_EQ(empty.FindFormat(L"MC_mp4"), nullptr);
}

TEST_F(CatalogModel, SetSettingsAnswersWhetherTheEntriesExist)
{
    CMediaFormatInfo& mp4 = Format(L"MC_mp4");
    MEDIA_PRESET_SETTINGS s = mp4.m_presets[0]->m_settings;
    CMediaPreset preset(&mp4);
    // SetSettings returns 1 when every entry named in the settings exists in the format, as it
    // does for MP4's first preset.
    EXPECT_EQ(preset.SetSettings(s), 1);
    SetPresetText(s.audioCodec, L"AC_none");
    // "AC_none" names no audio entry of MP4, so the result is 0. The video entry is still
    // resolved, the audio pointer is null, and the name text is kept as given.
    EXPECT_EQ(preset.SetSettings(s), 0);
    EXPECT_TRUE(preset.m_videoCodec);
    EXPECT_EQ(preset.m_audioCodec, nullptr);
    EXPECT_EQ(CString(preset.m_settings.audioCodec), CString(L"AC_none"));
}

TEST(PresetText, CutsAtTheFieldSize)
{
    // A fixed field of MEDIA_PRESET_TEXT characters including the terminator.
    wchar_t field[MEDIA_PRESET_TEXT];
    const CString longName(L'x', 100);
    SetPresetText(field, longName);
    // At most MEDIA_PRESET_TEXT - 1 characters are copied, so a 100-character name keeps only its
    // first MEDIA_PRESET_TEXT - 1 characters.
    EXPECT_EQ(CString(field), CString(L'x', MEDIA_PRESET_TEXT - 1));
    // A null text leaves the field empty, and a later short text replaces the longer one whole.
    SetPresetText(field, nullptr);
    EXPECT_EQ(CString(field), CString());
    SetPresetText(field, L"short");
    EXPECT_EQ(CString(field), CString(L"short"));
}

TEST_F(CatalogModel, CompareSettings)
{
    CMediaFormatInfo& mp4 = Format(L"MC_mp4");
    CMediaPreset a(&mp4), b(&mp4);
    // a keeps preset 1's settings; each case copies them, applies one change, loads the result
    // into b and compares.
    a.SetSettings(mp4.m_presets[1]->m_settings);
    struct Case {
        const char* what;
        void (*change)(MEDIA_PRESET_SETTINGS&);
        bool same;
    } const cases[] = {
        {"identical", [](MEDIA_PRESET_SETTINGS&) {}, true},
        {"name, aspect and preset names are not compared",
         [](MEDIA_PRESET_SETTINGS& s) { SetPresetText(s.name, L"Other"); s.aspectNum = 4; s.aspectDen = 3;
                                        SetPresetText(s.videoPreset, L"x"); },
         true},
        {"high flag bits are not compared", [](MEDIA_PRESET_SETTINGS& s) { s.flags |= 0x20000000; }, true},
        {"low flag bits are", [](MEDIA_PRESET_SETTINGS& s) { s.flags |= 0x4; }, false},
        {"width", [](MEDIA_PRESET_SETTINGS& s) { s.width = 640; }, false},
        {"video flags", [](MEDIA_PRESET_SETTINGS& s) { s.videoFlags = 0; }, false},
        {"audio bit rate", [](MEDIA_PRESET_SETTINGS& s) { s.audioBitRate = 1; }, false},
        {"codec entry", [](MEDIA_PRESET_SETTINGS& s) { SetPresetText(s.videoCodec, L"VC_mpeg4"); }, false},
    };
    for (const Case& c : cases) {
        MEDIA_PRESET_SETTINGS s = a.m_settings;
        c.change(s);
        b.SetSettings(s);
        EXPECT_EQ(CMediaFormatInfo::CompareSettings(a, b), c.same) << c.what;
    }

    // Frame rates are compared as rates rather than fractions: 30000/1001 (29.97003…) and 2997/100
    // (29.97) count as equal though they differ in the fifth decimal place, while 30/1 does not. A
    // zero denominator matches only the same pair: 30/0 equals 30/0 but not 30/1.
    struct Rates {
        int an, ad, bn, bd;
        bool same;
    } const rates[] = {
        {30000, 1001, 2997, 100, true}, {30000, 1001, 30, 1, false}, {0, 0, 0, 0, true},
        {0, 0, 25, 1, false}, {30, 0, 30, 0, true}, {30, 0, 30, 1, false},
    };
    for (const Rates& r : rates) {
        MEDIA_PRESET_SETTINGS x = a.m_settings, y = a.m_settings;
        x.rateNum = r.an;
        x.rateDen = r.ad;
        y.rateNum = r.bn;
        y.rateDen = r.bd;
        // a is reloaded here as well, so after the loop it holds the last row's 30/0 rate instead
        // of preset 1's rate.
        a.SetSettings(x);
        b.SetSettings(y);
        EXPECT_EQ(CMediaFormatInfo::CompareSettings(a, b), r.same) << r.an << "/" << r.ad << " " << r.bn << "/" << r.bd;
    }

    CMediaFormatInfo& mov = Format(L"MC_mov");
    CMediaPreset other(&mov);
    other.SetSettings(a.m_settings);
    // The same settings loaded under another format compare as different.
    EXPECT_FALSE(CMediaFormatInfo::CompareSettings(a, other));
}

TEST_F(CatalogModel, FindSamePreset)
{
    CMediaFormatInfo& dvd = Format(L"MC_DVD");
    CMediaPreset copy(&dvd);
    copy.SetSettings(dvd.m_presets[4]->m_settings);
    SetPresetText(copy.m_settings.name, L"Mine");
    // FindSamePreset returns the index of the listed preset whose compared settings match; the
    // name is ignored, as in CompareSettings, so "Mine" still finds index 4.
    EXPECT_EQ(dvd.FindSamePreset(copy), 4);
    copy.m_settings.videoBitRate = 1;
    // One changed bit rate leaves no listed preset matching, giving -1.
    EXPECT_EQ(dvd.FindSamePreset(copy), -1);
}

TEST_F(CatalogModel, ListDetailAndSummaryTexts)
{
    // The tabbed form puts the size after a tab and the plain form puts it in parentheses; presets
    // without a set size (H.264, Auto, DivX) show the name alone. In the summary, unset values
    // read Auto, GIF has no audio part, and DivX shows the entry's name instead of mpeg4.
    struct Case {
        const wchar_t* format;
        const wchar_t* preset;
        const wchar_t* tabbed;
        const wchar_t* plain;
        const wchar_t* summary;
    } const cases[] = {
        {L"MC_mp4", L"H.264 - 240p", L"H.264 - 240p\t320 x 240", L"H.264 - 240p (320 x 240)",
         L"MP4; Video: H.264, Size=320x240, Frame Rate=Auto, Bit Rate=Auto; "
         L"Audio: AAC, Channels=Auto, Sample Rate=Auto, Bit Rate=Auto"},
        {L"MC_mp4", L"H.264", L"H.264", L"H.264",
         L"MP4; Video: H.264, Size=Auto, Frame Rate=Auto, Bit Rate=Auto; "
         L"Audio: AAC, Channels=Auto, Sample Rate=Auto, Bit Rate=Auto"},
        {L"MC_DVD", L"NTSC - High Quality", L"NTSC - High Quality\t720 x 480", L"NTSC - High Quality (720 x 480)",
         L"DVD; Video: MPEG2, Size=720x480, Frame Rate=29.97 fps, Bit Rate=7000 kbps; "
         L"Audio: AC3, Channels=Stereo, Sample Rate=48000, Bit Rate=192 kbps"},
        {L"MC_3gp", L"144p", L"144p\t176 x 144", L"144p (176 x 144)",
         L"3GPP; Video: H.263, Size=176x144, Frame Rate=15 fps, Bit Rate=Auto; "
         L"Audio: AMR Narrow-Band, Channels=Mono, Sample Rate=8000, Bit Rate=12.2 kbps"},
        {L"MC_gif", L"Auto", L"Auto", L"Auto", L"GIF; Video: GIF, Size=Auto, Frame Rate=Auto, Bit Rate=Auto"},
        {L"MC_avi", L"DivX", L"DivX", L"DivX",
         L"AVI; Video: DivX, Size=Auto, Frame Rate=Auto, Bit Rate=Auto; "
         L"Audio: MP3, Channels=Auto, Sample Rate=Auto, Bit Rate=Auto"},
    };
    for (const Case& c : cases) {
        const CMediaPreset& preset = Preset(c.format, c.preset);
        CString text;
        preset.GetListText(text, true);
        EXPECT_EQ(text, CString(c.tabbed));
        preset.GetListText(text, false);
        EXPECT_EQ(text, CString(c.plain));
        preset.GetSummary(text);
        EXPECT_EQ(text, CString(c.summary));
    }
}

TEST_F(CatalogModel, ListTextOfAudioOnlyAndEmptyPresets)
{
    CMediaFormatInfo& mp4 = Format(L"MC_mp4");
    CMediaPreset preset(&mp4);
    MEDIA_PRESET_SETTINGS s = MEDIA_PRESET_SETTINGS();
    SetPresetText(s.name, L"Voice");
    SetPresetText(s.audioCodec, L"AC_libfdk_aac");
    s.audioBitRate = 64500;
    preset.SetSettings(s);
    CString text;
    preset.GetListText(text, false);
    // With no size set, the audio bit rate takes the size's place: 64500 reads "64.5 kbps".
    EXPECT_EQ(text, CString(L"Voice (64.5 kbps)"));
    // Once the audio is marked MEDIA_NO_STREAM, the bit rate is no longer shown and only the name
    // remains.
    preset.m_settings.audioFlags = MEDIA_NO_STREAM;
    preset.GetListText(text, true);
    EXPECT_EQ(text, CString(L"Voice"));
    // With no audio entry either (the settings named no video entry), the text is empty and the
    // name is dropped too.
    preset.m_audioCodec = nullptr;
    preset.GetListText(text, true);
    EXPECT_EQ(text, CString());

    CString format, video, audio;
    // GetDetails still gives the format's name while both stream texts stay empty.
    preset.GetDetails(format, video, audio);
    EXPECT_EQ(format, CString(L"MP4"));
    EXPECT_TRUE(video.IsEmpty());
    EXPECT_TRUE(audio.IsEmpty());
}

TEST_F(CatalogModel, ResetRestoresTheBuiltinPresets)
{
    CMediaFormatInfo& flv = Format(L"MC_flv");
    flv.m_presets.erase(flv.m_presets.begin());
    flv.m_defaultPreset = 3;
    CMediaPreset* custom = flv.m_customPreset.get();
    custom->m_settings.width = 99;
    // Reset restores the six built-in presets and default preset 0 but keeps the same custom
    // preset object with its edited width 99. LoadFile calls it on every format when a file is not
    // taken, so a custom preset survives that.
    flv.Reset();
    EXPECT_EQ(flv.m_presets.size(), 6u);
    EXPECT_EQ(flv.m_defaultPreset, 0);
    EXPECT_EQ(CString(flv.m_presets[0]->m_settings.name), CString(L"Auto"));
    EXPECT_EQ(flv.m_customPreset.get(), custom);
    EXPECT_EQ(custom->m_settings.width, 99);
}

TEST(MediaInfo, SplitStreamsAndReset)
{
    CMediaInfo info;
    // Type 3 is neither video nor audio, so that stream goes into neither list.
    const int32_t types[] = {3, MEDIA_STREAM_VIDEO, MEDIA_STREAM_AUDIO, MEDIA_STREAM_VIDEO};
    for (int32_t type : types) {
        auto stream = std::make_unique<CMediaStreamInfo>();
        stream->m_type = type;
        info.m_streams.push_back(std::move(stream));
    }
    info.SplitStreams();
    EXPECT_EQ(info.m_videoStreams.size(), 2u);
    EXPECT_EQ(info.m_audioStreams.size(), 1u);
    // The getters resolve the first indexes, 1 and 2, into m_streams.
    EXPECT_EQ(info.GetFirstVideoStream(), info.m_streams[1].get());
    EXPECT_EQ(info.GetFirstAudioStream(), info.m_streams[2].get());
    EXPECT_EQ(info.m_flags, MEDIA_INFO_HAS_VIDEO | MEDIA_INFO_HAS_AUDIO);

    info.m_metaData.m_title = L"t";
    // Reset empties the streams, puts the first indexes back to -1 so the getters return null, and
    // clears the metadata.
    info.Reset();
    EXPECT_TRUE(info.m_streams.empty());
    EXPECT_EQ(info.GetFirstVideoStream(), nullptr);
    EXPECT_EQ(info.m_firstAudio, -1);
    EXPECT_TRUE(info.m_metaData.m_title.IsEmpty());
}

} // namespace
