/*
 * Tests how the catalogue loads from and saves to MediaFormats.xml in a scratch folder: the first
 * start, user edits that survive a round trip, the exact layout written, backups of files it will
 * not use, clamped or rejected values, and failed saves. The fixture loads the built-in catalogue
 * once in SetUp. WriteEdited stores that catalogue, hands the parsed document to the test for a
 * small change and writes it back, so each test starts from the stored built-ins with a few edits.
 * Each test then loads a fresh catalogue and checks its result, m_modified, m_unreadableBackup and
 * the files left in the folder.
 */
#include "CatalogTestSupport.h"
#include "MediaFormatsXml.h"

#include <functional>
#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

class MediaFormatsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // m_path is the same file as m_folder.Path("MediaFormats.xml"), held as a CString for the
        // catalogue calls; the helpers below use the filesystem form.
        m_path = m_folder.File("MediaFormats.xml");
        // m_builtins only feeds WriteEdited; a test that never calls WriteEdited loads its own
        // catalogue from a file that does not exist yet.
        LoadBuiltins(m_builtins);
    }

    // Writes the built-in catalogue to the file, lets the test change the document, stores it.
    void WriteEdited(const std::function<void(pugi::xml_node root)>& edit)
    {
        // Save writes to m_path, so the built-ins are pointed at the test file first. An ASSERT
        // failing here leaves only this helper, and the calling test goes on.
        m_builtins.m_path = m_path;
        ASSERT_EQ(m_builtins.Save(), 0);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_file(m_folder.Path("MediaFormats.xml").c_str()));
        // edit gets the MediaFormats root. Groups are its children and formats are children of
        // their group, all named by id.
        edit(document.child("MediaFormats"));
        ASSERT_TRUE(document.save_file(m_folder.Path("MediaFormats.xml").c_str(), "\t"));
    }

    // Gives an empty pugi node when the group or format is missing, and pugixml setters on an
    // empty node change nothing.
    static pugi::xml_node FormatNode(pugi::xml_node root, const char* group, const char* format)
    {
        return root.child(group).child(format);
    }

    // The backup is the file's path with ".bak" added; RejectedFilesFallBackToTheBuiltins checks
    // that CMediaFormatCatalog::BackupPath gives the same path.
    bool HasBackup() const { return std::filesystem::exists(m_folder.Path("MediaFormats.xml.bak")); }

    // Order matters: groups, formats and presets must match at the same index. The ASSERTs on
    // sizes stop the loops before they index past the shorter list.
    static void ExpectSameCatalogue(const CAppFormatCatalog& a, const CAppFormatCatalog& b)
    {
        ASSERT_EQ(a.m_groups.size(), b.m_groups.size());
        for (size_t g = 0; g < a.m_groups.size(); ++g) {
            const CMediaFormatGroup& ga = *a.m_groups[g];
            const CMediaFormatGroup& gb = *b.m_groups[g];
            EXPECT_EQ(ga.m_name, gb.m_name);
            EXPECT_EQ(ga.m_flags, gb.m_flags);
            EXPECT_EQ(ga.m_defaultFormat, gb.m_defaultFormat);
            ASSERT_EQ(ga.m_formats.size(), gb.m_formats.size());
            for (size_t f = 0; f < ga.m_formats.size(); ++f) {
                const CMediaFormatInfo& fa = *ga.m_formats[f];
                const CMediaFormatInfo& fb = *gb.m_formats[f];
                EXPECT_EQ(fa.m_name, fb.m_name);
                EXPECT_EQ(fa.m_flags, fb.m_flags);
                EXPECT_EQ(fa.m_defaultPreset, fb.m_defaultPreset);
                ASSERT_EQ(fa.m_presets.size(), fb.m_presets.size()) << fa.m_id.ToUtf8();
                for (size_t p = 0; p < fa.m_presets.size(); ++p)
                    ExpectSamePreset(*fa.m_presets[p], *fb.m_presets[p]);
                // Every format on both sides must have a custom preset, because it is dereferenced
                // without a check.
                ExpectSamePreset(*fa.m_customPreset, *fb.m_customPreset);
            }
        }
    }

    static void ExpectSamePreset(const CMediaPreset& a, const CMediaPreset& b)
    {
        EXPECT_EQ(Fields(a.m_settings), Fields(b.m_settings));
        // Codecs are compared by id, with an empty CString standing for no codec, so a preset
        // without a codec on both sides counts as equal.
        EXPECT_EQ(a.m_videoCodec ? a.m_videoCodec->m_id : CString(), b.m_videoCodec ? b.m_videoCodec->m_id : CString());
        EXPECT_EQ(a.m_audioCodec ? a.m_audioCodec->m_id : CString(), b.m_audioCodec ? b.m_audioCodec->m_id : CString());
    }

    ScratchFolder m_folder;
    CString m_path;
    CAppFormatCatalog m_builtins;
};

// With no file present, Load still returns 0 and sets m_modified to 1, so the first Save writes
// the built-ins. Loading that file again sets m_modified to 0.
TEST_F(MediaFormatsFile, FirstStartWritesTheBuiltinsAndReadsThemBackUnchanged)
{
    CAppFormatCatalog first;
    ASSERT_EQ(first.Load(m_path), 0);
    EXPECT_EQ(first.m_modified, 1);
    EXPECT_FALSE(HasBackup());
    EXPECT_EQ(first.Save(), 0);

    CAppFormatCatalog second;
    ASSERT_EQ(second.Load(m_path), 0);
    EXPECT_EQ(second.m_modified, 0);
    ExpectSameCatalogue(first, second);
    // The DivX presets come back with their entry.
    for (const wchar_t* id : {L"MC_avi", L"MC_mp4"}) {
        const CMediaPreset* divx = second.FindPreset(id, L"DivX");
        ASSERT_TRUE(divx);
        ASSERT_TRUE(divx->m_videoCodec);
        EXPECT_EQ(divx->m_videoCodec->m_id, CString(L"VC_mpeg4.divx"));
    }
}

TEST_F(MediaFormatsFile, UserChangesSurviveARoundTrip)
{
    CAppFormatCatalog first;
    first.Load(m_path);
    CMediaFormatInfo* mp4 = first.FindFormat(L"MC_mp4");
    // The edits cover flags, a non-ASCII name, a default index, reordered and dropped presets,
    // custom numbers, a text that XML must escape, group settings, and a format that is no longer
    // hidden.
    mp4->m_flags |= MEDIA_ITEM_HIDDEN;
    mp4->m_name = L"Mein MP4 \x00E9\x4E2D";
    mp4->m_defaultPreset = 2;
    std::swap(mp4->m_presets[0], mp4->m_presets[3]);
    mp4->m_presets.pop_back();
    MEDIA_PRESET_SETTINGS& custom = mp4->m_customPreset->m_settings;
    custom.width = 1000;
    custom.height = 562;
    custom.rateNum = 29970;
    custom.rateDen = 1000;
    custom.audioBitRate = 128000;
    SetPresetText(custom.videoPreset, L"slow & <steady>");
    first.m_groups[1]->m_flags |= MEDIA_ITEM_HIDDEN;
    first.m_groups[1]->m_defaultFormat = 5;
    first.FindFormat(L"MC_gif")->m_flags &= ~MEDIA_ITEM_HIDDEN;
    ASSERT_EQ(first.Save(), 0);

    CAppFormatCatalog second;
    second.Load(m_path);
    ExpectSameCatalogue(first, second);
    // The stored MP4 flags are 3, as the layout test shows. Adding MEDIA_ITEM_HIDDEN gives
    // 0x40000003 after reading back.
    EXPECT_EQ(second.FindFormat(L"MC_mp4")->m_flags, 0x40000003u);
}

TEST_F(MediaFormatsFile, LayoutOfTheWrittenFile)
{
    CAppFormatCatalog catalog;
    catalog.Load(m_path);
    catalog.Save();
    const std::string text = ReadTextFile(m_folder.Path("MediaFormats.xml"));
    // rfind with a start of 0 can only match at position 0, so this checks that the file begins
    // with exactly this text, including tabs and attribute order.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MediaFormats Version=\"2.3.0\" "
                         "Generator=\"Brenmoor Talvena\">\n\t<MCG_Video Name=\"Video\" Flags=\"536870912\" "
                         "DefaultCodec=\"0\">\n\t\t<MC_mp4 Name=\"MP4\" Flags=\"3\" DefaultFormat=\"0\">\n"
                         "\t\t\t<PresetFormat Name=\"H.264\" Flags=\"0\">\n"
                         "\t\t\t\t<Video Flags=\"1\" Codec=\"VC_libx264\" Resolution=\"0x0\" Aspect=\"0/0\" "
                         "FrameRate=\"0/0\" BitRate=\"0\" Preset=\"\" />\n"
                         "\t\t\t\t<Audio Flags=\"3221225473\" Codec=\"AC_libfdk_aac\" Channels=\"0\" "
                         "SampleRate=\"0\" BitRate=\"0\" Preset=\"\" />\n",
                         0),
              0u)
        << text.substr(0, 600);
    EXPECT_NE(text.find("<MC_asf Name=\"ASF\" Flags=\"1073741827\""), std::string::npos);
    EXPECT_NE(text.find("<MC_gif Name=\"GIF\" Flags=\"1073741825\""), std::string::npos);
    EXPECT_NE(text.find("<CustomFormat Name=\"Custom\" Flags=\"536870912\">"), std::string::npos);
    EXPECT_NE(text.find("<MC_mp4.web "), std::string::npos);
    // The preset name holds a double quote, which pugixml writes as &quot; inside an attribute.
    EXPECT_NE(text.find("Name=\"Kindle Fire HD 7&quot; - H.264\""), std::string::npos);
    // No .tmp file may be left after a successful save.
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("MediaFormats.xml.tmp")));
}

TEST_F(MediaFormatsFile, OtherVersionIsKeptAsBackupAndReplaced)
{
    // A file of another version, whose MP4 also lost its first preset, is not used at all.
    WriteEdited([](pugi::xml_node root) {
        root.attribute("Version").set_value("2.2.9");
        FormatNode(root, "MCG_Video", "MC_mp4").remove_child("PresetFormat");
    });
    const std::string original = ReadTextFile(m_folder.Path("MediaFormats.xml"));
    CAppFormatCatalog catalog;
    // Read alone returns 1 for such a file.
    EXPECT_EQ(CMediaFormatsXml::Read(m_path, catalog), 1);
    ASSERT_EQ(catalog.Load(m_path), 0);
    EXPECT_EQ(catalog.m_modified, 1);
    // MP4 has 15 presets, the built-in count, so the preset removed in the file does not matter.
    EXPECT_EQ(catalog.FindFormat(L"MC_mp4")->m_presets.size(), 15u);
    ASSERT_TRUE(HasBackup());
    EXPECT_EQ(ReadTextFile(m_folder.Path("MediaFormats.xml.bak")), original);
    // The old file is kept as the backup, but m_unreadableBackup stays empty.
    EXPECT_TRUE(catalog.m_unreadableBackup.IsEmpty()) << "a file of another version is nothing to tell of";
    ASSERT_EQ(catalog.Save(), 0);
    EXPECT_NE(ReadTextFile(m_folder.Path("MediaFormats.xml")).find("Version=\"2.3.0\""), std::string::npos);
}

// Each rejected input must give the built-ins (MC_Nokia with 20 presets), m_modified 1, a backup
// file, and m_unreadableBackup set to that backup's path.
TEST_F(MediaFormatsFile, RejectedFilesFallBackToTheBuiltins)
{
    struct Case {
        const char* what;
        std::function<void(pugi::xml_node)> edit;
        const char* text;
    } const cases[] = {
        {"missing device group",
         [](pugi::xml_node root) {
             root.child("MCG_Video").attribute("Name").set_value("Clips");
             root.remove_child("MCG_Device");
         },
         nullptr},
        {"no root", nullptr, "<?xml version=\"1.0\"?><Other/>"},
        {"parse error", nullptr, "<MediaFormats Version=\"2.3.0\"><MCG_Video"},
        {"empty file", nullptr, ""},
    };
    for (const Case& c : cases) {
        if (c.edit)
            WriteEdited(c.edit);
        else
            WriteTextFile(m_folder.Path("MediaFormats.xml"), c.text);
        // The previous case's backup is removed so that HasBackup shows this case made its own.
        std::filesystem::remove(m_folder.Path("MediaFormats.xml.bak"));
        CAppFormatCatalog catalog;
        ASSERT_EQ(catalog.Load(m_path), 0) << c.what;
        EXPECT_EQ(catalog.m_modified, 1) << c.what;
        EXPECT_TRUE(HasBackup()) << c.what;
        EXPECT_EQ(CMediaFormatCatalog::BackupPath(m_path), catalog.m_unreadableBackup) << c.what << ": to be told";
        EXPECT_EQ(catalog.FindFormat(L"MC_Nokia")->m_presets.size(), 20u) << c.what;
    }
    // What the earlier groups gave stays.
    WriteEdited([](pugi::xml_node root) {
        root.child("MCG_Video").attribute("Name").set_value("Clips");
        root.remove_child("MCG_Device");
    });
    CAppFormatCatalog catalog;
    catalog.Load(m_path);
    // The first case is written again: the file is rejected for its missing device group, yet the
    // renamed video group is kept.
    EXPECT_EQ(catalog.m_groups[0]->m_name, CString(L"Clips"));
}

TEST_F(MediaFormatsFile, WithoutBackupARejectedFileIsNotOverwritten)
{
    // Version "9" is rejected, and the directory placed on the .bak path means no backup can be
    // made.
    WriteTextFile(m_folder.Path("MediaFormats.xml"), "<MediaFormats Version=\"9\"/>");
    std::filesystem::create_directory(m_folder.Path("MediaFormats.xml.bak"));
    CAppFormatCatalog catalog;
    ASSERT_EQ(catalog.Load(m_path), 0);
    EXPECT_EQ(catalog.FindFormat(L"MC_mp4")->m_presets.size(), 15u);
    // With no backup, the file is neither marked modified nor reported, and Save returns 1 without
    // touching it.
    EXPECT_EQ(catalog.m_modified, 0);
    EXPECT_TRUE(catalog.m_unreadableBackup.IsEmpty());
    EXPECT_EQ(catalog.Save(), 1);
    EXPECT_EQ(ReadTextFile(m_folder.Path("MediaFormats.xml")), "<MediaFormats Version=\"9\"/>");
}

TEST_F(MediaFormatsFile, MissingFileMakesNoBackup)
{
    CAppFormatCatalog catalog;
    // LoadDefault takes the folder and sets m_path to MediaFormats.xml inside it.
    ASSERT_EQ(catalog.LoadDefault(FromFsPath(m_folder.Root())), 0);
    EXPECT_EQ(catalog.m_path, m_path);
    EXPECT_EQ(catalog.m_modified, 1);
    EXPECT_FALSE(HasBackup());
    EXPECT_TRUE(catalog.m_unreadableBackup.IsEmpty());
}

TEST_F(MediaFormatsFile, DefaultIndexesAreClamped)
{
    // VCD asks for preset 99, DVD for preset 5, the device group for format 16 and the video group
    // for format -1.
    WriteEdited([](pugi::xml_node root) {
        pugi::xml_node vcd = FormatNode(root, "MCG_Video", "MC_VCD");
        vcd.attribute("DefaultFormat").set_value(99);
        pugi::xml_node dvd = FormatNode(root, "MCG_Video", "MC_DVD");
        dvd.attribute("DefaultFormat").set_value(5);
        root.child("MCG_Device").attribute("DefaultCodec").set_value(16);
        root.child("MCG_Video").attribute("DefaultCodec").set_value(-1);
    });
    CAppFormatCatalog catalog;
    catalog.Load(m_path);
    // Clamping does not mark the catalogue modified. Out-of-range indexes, here 99, 16 and -1,
    // become 0, while 5 is valid for DVD and stays.
    EXPECT_EQ(catalog.m_modified, 0);
    EXPECT_EQ(catalog.FindFormat(L"MC_VCD")->m_defaultPreset, 0);
    EXPECT_EQ(catalog.FindFormat(L"MC_DVD")->m_defaultPreset, 5);
    // m_groups[0] is the video group and m_groups[1] the device group, matching their order in the
    // file.
    EXPECT_EQ(catalog.m_groups[1]->m_defaultFormat, 0);
    EXPECT_EQ(catalog.m_groups[0]->m_defaultFormat, 0);
}

TEST_F(MediaFormatsFile, BadPresetsAreLeftOut)
{
    // The first six MC_flv presets each get one fault: a negative size, a missing size, a negative
    // rate denominator, no Audio element, negative channels or an unknown codec.
    WriteEdited([](pugi::xml_node root) {
        pugi::xml_node presets[6];
        pugi::xml_node flv = FormatNode(root, "MCG_Video", "MC_flv");
        int i = 0;
        for (pugi::xml_node p = flv.child("PresetFormat"); p && i < 6; p = p.next_sibling("PresetFormat"))
            presets[i++] = p;
        presets[0].child("Video").attribute("Resolution").set_value("-1x240");
        presets[1].child("Video").remove_attribute("Resolution");
        presets[2].child("Video").attribute("FrameRate").set_value("25/-1");
        presets[3].remove_child("Audio");
        presets[4].child("Audio").attribute("Channels").set_value("-2");
        presets[5].child("Video").attribute("Codec").set_value("VC_unknown");
        // Out of any sensible range.
        pugi::xml_node mkv = FormatNode(root, "MCG_Video", "MC_mkv");
        mkv.child("PresetFormat").child("Video").attribute("Resolution").set_value("99999999999x10");
        mkv.child("PresetFormat").next_sibling("PresetFormat").child("Audio").attribute("SampleRate").set_value(
            "90000000");
        // An id that only other formats offer.
        pugi::xml_node mov = FormatNode(root, "MCG_Video", "MC_mov");
        // VC_mpeg4.divx is a real id, but MOV does not offer it.
        mov.child("PresetFormat").child("Video").attribute("Codec").set_value("VC_mpeg4.divx");
    });
    CAppFormatCatalog catalog;
    catalog.Load(m_path);
    EXPECT_EQ(catalog.m_modified, 0);
    const CMediaFormatInfo& flv = *catalog.FindFormat(L"MC_flv");
    // Only one MC_flv preset is left, named 320x240 with width and height 0.
    ASSERT_EQ(flv.m_presets.size(), 1u);
    EXPECT_EQ(CString(flv.m_presets[0]->m_settings.name), CString(L"320x240"));
    EXPECT_EQ(flv.m_presets[0]->m_settings.width, 0);
    EXPECT_EQ(flv.m_presets[0]->m_settings.height, 0);
    EXPECT_EQ(catalog.FindFormat(L"MC_mkv")->m_presets.size(), 3u);
    EXPECT_EQ(catalog.FindFormat(L"MC_mov")->m_presets.size(), 5u);
    // AVI was not edited; it keeps all 11 presets, including the DivX preset that uses the codec
    // rejected for MOV.
    EXPECT_EQ(catalog.FindFormat(L"MC_avi")->m_presets.size(), 11u);
}

TEST_F(MediaFormatsFile, StoredFlagsCannotChangeTheStructure)
{
    // Every stored flag value here claims a different structure than the built-in entry has.
    WriteEdited([](pugi::xml_node root) {
        // A group that claims to be a format, a video-only format that claims audio.
        root.child("MCG_Device").attribute("Flags").set_value(3u);
        pugi::xml_node gif = FormatNode(root, "MCG_Video", "MC_gif");
        gif.attribute("Flags").set_value(3u);
        gif.child("CustomFormat").attribute("Flags").set_value(0x20000003u);
        gif.child("PresetFormat").attribute("Flags").set_value(0x20000002u);
        FormatNode(root, "MCG_Video", "MC_webm").attribute("Flags").set_value(0x40000000u);
        FormatNode(root, "MCG_Video", "MC_mp4").child("CustomFormat").attribute("Flags").set_value(0u);
        FormatNode(root, "MCG_Video", "MC_mp4").child("PresetFormat").child("Video").attribute("Flags").set_value(
            0x12345679u);
    });
    CAppFormatCatalog catalog;
    catalog.Load(m_path);
    // The structure comes from the built-ins: the device group stays MEDIA_ITEM_GROUP and GIF
    // stays video-only, whatever the file claims.
    EXPECT_EQ(catalog.m_groups[1]->m_flags, MEDIA_ITEM_GROUP);
    const CMediaFormatInfo& gif = *catalog.FindFormat(L"MC_gif");
    EXPECT_EQ(gif.m_flags, MEDIA_FORMAT_VIDEO);
    EXPECT_EQ(gif.m_customPreset->m_settings.flags, MEDIA_PRESET_CUSTOM);
    EXPECT_EQ(gif.m_presets[0]->m_settings.flags, 0u);
    CEncodeOptions options;
    // Applying GIF's custom preset still marks audio as ENCODE_NO_STREAM, so the stored audio
    // claim does not add sound.
    ASSERT_EQ(gif.ApplyToOptions(options, *gif.m_customPreset, nullptr, nullptr), 1);
    EXPECT_EQ(options.m_audioFlags & ENCODE_NO_STREAM, ENCODE_NO_STREAM);
    // WebM stored only 0x40000000; the result 0x40000003 keeps that bit from the file and adds the
    // built-in bits.
    EXPECT_EQ(catalog.FindFormat(L"MC_webm")->m_flags, 0x40000003u);
    const CMediaFormatInfo& mp4 = *catalog.FindFormat(L"MC_mp4");
    EXPECT_EQ(mp4.m_customPreset->m_settings.flags, MEDIA_PRESET_CUSTOM);
    // The bogus Video flags 0x12345679 reduce to MEDIA_SAME_QUALITY.
    EXPECT_EQ(mp4.m_presets[0]->m_settings.videoFlags, MEDIA_SAME_QUALITY);
}

TEST_F(MediaFormatsFile, LongTextsAreCut)
{
    const std::string longName(200, 'n');
    WriteEdited([&longName](pugi::xml_node root) {
        pugi::xml_node preset = FormatNode(root, "MCG_Video", "MC_webm").child("PresetFormat");
        preset.attribute("Name").set_value(longName.c_str());
        preset.child("Video").attribute("Preset").set_value(longName.c_str());
    });
    CAppFormatCatalog catalog;
    catalog.Load(m_path);
    const MEDIA_PRESET_SETTINGS& s = catalog.FindFormat(L"MC_webm")->m_presets[0]->m_settings;
    // A 200-character name and preset text are cut to one less than MEDIA_PRESET_TEXT characters.
    EXPECT_EQ(CString(s.name), CString(L'n', MEDIA_PRESET_TEXT - 1));
    EXPECT_EQ(CString(s.videoPreset), CString(L'n', MEDIA_PRESET_TEXT - 1));
}

TEST_F(MediaFormatsFile, FormatWithoutPresetsKeepsItsCustomPreset)
{
    WriteEdited([](pugi::xml_node root) {
        // SWF loses all its presets and its custom element, and MC_ts is removed from the file
        // completely.
        pugi::xml_node swf = FormatNode(root, "MCG_Video", "MC_swf");
        while (swf.remove_child("PresetFormat")) {
        }
        swf.remove_child("CustomFormat");
        root.child("MCG_Video").remove_child("MC_ts");
    });
    CAppFormatCatalog catalog;
    catalog.Load(m_path);
    const CMediaFormatInfo& swf = *catalog.FindFormat(L"MC_swf");
    // An empty preset list gives a default index of 0, and a custom preset named Custom is still
    // created. Neither case marks the catalogue modified.
    EXPECT_TRUE(swf.m_presets.empty());
    EXPECT_EQ(swf.m_defaultPreset, 0);
    ASSERT_TRUE(swf.m_customPreset);
    EXPECT_EQ(CString(swf.m_customPreset->m_settings.name), CString(L"Custom"));
    // A format missing from the file has no presets but its custom one.
    EXPECT_TRUE(catalog.FindFormat(L"MC_ts")->m_presets.empty());
    EXPECT_EQ(catalog.m_modified, 0);
}

TEST_F(MediaFormatsFile, MissingNameKeepsTheBuiltinName)
{
    // A missing Name attribute keeps the built-in name, while a Name that is present replaces it.
    WriteEdited([](pugi::xml_node root) {
        root.child("MCG_Video").remove_attribute("Name");
        FormatNode(root, "MCG_Video", "MC_avi").remove_attribute("Name");
        FormatNode(root, "MCG_Video", "MC_mkv").attribute("Name").set_value("Matroska");
    });
    CAppFormatCatalog catalog;
    catalog.Load(m_path);
    EXPECT_EQ(catalog.m_groups[0]->m_name, CString(L"Video"));
    EXPECT_EQ(catalog.FindFormat(L"MC_avi")->m_name, CString(L"AVI"));
    EXPECT_EQ(catalog.FindFormat(L"MC_mkv")->m_name, CString(L"Matroska"));
}

TEST_F(MediaFormatsFile, SaveOnlyWhenThereIsSomethingToWrite)
{
    CAppFormatCatalog catalog;
    // Save returns 1, meaning nothing was written, when the catalogue has no groups, when
    // m_modified is 0, or when the path is empty.
    EXPECT_EQ(catalog.Save(), 1);  // no groups
    catalog.Load(m_path);
    catalog.m_modified = 0;
    EXPECT_EQ(catalog.Save(), 1);
    // Load of a missing file wrote nothing itself, and the skipped Save did not either, so no file
    // exists.
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("MediaFormats.xml")));
    catalog.m_modified = 1;
    catalog.m_path.Empty();
    EXPECT_EQ(catalog.Save(), 1);
}

TEST_F(MediaFormatsFile, FailedSaveIsReportedAndLeavesTheFileAlone)
{
    CAppFormatCatalog catalog;
    catalog.Load(m_path);
    ASSERT_EQ(catalog.Save(), 0);
    const std::string before = ReadTextFile(m_folder.Path("MediaFormats.xml"));
    catalog.FindFormat(L"MC_mp4")->m_name = L"Changed";

    // The temporary file cannot be created.
    std::filesystem::create_directory(m_folder.Path("MediaFormats.xml.tmp"));
    EXPECT_EQ(catalog.Save(), -1);
    EXPECT_EQ(ReadTextFile(m_folder.Path("MediaFormats.xml")), before);
    std::filesystem::remove(m_folder.Path("MediaFormats.xml.tmp"));

    // The folder does not exist.
    catalog.m_path = m_folder.File("missing/MediaFormats.xml");
    EXPECT_EQ(catalog.Save(), -1);

    // The target cannot be replaced.
    std::filesystem::create_directory(m_folder.Path("taken"));
    // When the target path is a directory, Save fails with -1, removes its temporary file, and
    // leaves the directory in place.
    catalog.m_path = m_folder.File("taken");
    EXPECT_EQ(catalog.Save(), -1);
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("taken.tmp")));
    EXPECT_TRUE(std::filesystem::is_directory(m_folder.Path("taken")));
}

} // namespace
