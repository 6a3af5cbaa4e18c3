/*
 * Fills and reads the codec controls of a preset dialog. Load fills the codec lists from the
 * preset's format, selects the preset's codecs and fills each codec's value lists. Read turns the
 * controls back into preset settings. The value lists always belong to the codec last filled, kept
 * in m_shownVideo and m_shownAudio. On a codec change, Read stores the current values first, so a
 * value the new codec also offers stays selected. SetUp must come first, because every method goes
 * through m_dialog.
 */
#include "CodecSettingsPanel.h"

#include <vector>

#include "CodecChoiceRules.h"
#include "MediaFormatInfo.h"
#include "MediaFormatting.h"
#include "TalvenaRes.h"

namespace {

const wchar_t kBitRateTip[] =
    L"- Higher bitrate = higher quality && larger file\n- Lower bitrate = lower quality && smaller file";

const wchar_t kInvalidValueCaption[] = L"Invalid Value";

struct Tip {
    int id;
    const wchar_t* text;
};

// The kind is inserted three times: in the heading, the checked line and the unchecked line.
CString StreamTip(const wchar_t* kind)
{
    CString text;
    text.Format(L"Enable/disable %s\n- Checked = the output file contains %s stream\n- Unchecked = the output file "
                L"doesn't contain %s stream",
                kind, kind, kind);
    return text;
}

// A combo box of the dialog by its handle.
struct ComboRef {
    HWND hwnd;
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return ::SendMessageW(hwnd, message, wParam, lParam); }
    void ResetContent() const { Send(CB_RESETCONTENT); }
    int AddString(const wchar_t* text) const { return static_cast<int>(Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
    void SetItemData(int row, DWORD_PTR data) const { Send(CB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(data)); }
    DWORD_PTR GetItemData(int row) const { return static_cast<DWORD_PTR>(Send(CB_GETITEMDATA, static_cast<WPARAM>(row))); }
    void SetCurSel(int row) const { Send(CB_SETCURSEL, static_cast<WPARAM>(row)); }
    int GetCurSel() const { return static_cast<int>(Send(CB_GETCURSEL)); }
};

ComboRef Combo(CWnd* item) { return {FwHwnd(item)}; }

// One value list: its texts with the index into the entry's list as item data (-1 for the "Auto"
// row of an empty list), the matching row selected, else the default's, else the first.
template <class T, class Text>
void FillValues(CWnd* control, const std::vector<T>& values, const T& chosen, const T& fallback, Text text)
{
    // The item data holds the index into values, not the row, so SelectedValue finds the value
    // whatever row it landed in. For a duplicate value, the first row wins.
    const ComboRef combo = Combo(control);
    combo.ResetContent();
    int selected = -1, fallbackRow = -1;
    for (size_t i = 0; i < values.size(); ++i) {
        const int row = combo.AddString(text(values[i]));
        combo.SetItemData(row, static_cast<DWORD_PTR>(i));
        if (values[i] == chosen && selected < 0)
            selected = row;
        if (values[i] == fallback && fallbackRow < 0)
            fallbackRow = row;
    }
    if (values.empty())
        combo.SetItemData(combo.AddString(text(T())), static_cast<DWORD_PTR>(-1));
    // For example, with values {320x240, 640x480}, chosen 800x600 and fallback 640x480, nothing
    // matches chosen, so row 1 is selected. An empty list selects its single row 0.
    combo.SetCurSel(selected >= 0 ? selected : (fallbackRow >= 0 ? fallbackRow : 0));
}

template <class T>
T SelectedValue(CWnd* control, const std::vector<T>& values)
{
    const ComboRef combo = Combo(control);
    const int row = combo.GetCurSel();
    // No selection (-1) gives index = size. The -1 data of the empty list's row, cast to size_t,
    // is the largest size_t. Both are out of range, so the result is T().
    const auto index = row >= 0 ? static_cast<size_t>(combo.GetItemData(row)) : values.size();
    return index < values.size() ? values[index] : T();
}

// Shows the edit combo where the entry takes any value, else the drop list; the edit combo
// holds the chosen value itself.
void ShowValueControl(CWnd* dropList, CWnd* editCombo, bool free, const CString& chosenText)
{
    dropList->ShowWindow(free ? SW_HIDE : SW_SHOW);
    editCombo->ShowWindow(free ? SW_SHOW : SW_HIDE);
    // Only the edit combo gets text. The drop list keeps the selection FillValues made.
    if (free)
        editCombo->SetWindowText(chosenText);
}

// A stream's flags as its boxes say: off, or on with or without the source's quality.
uint32_t StreamFlags(bool on, bool sameQuality)
{
    if (!on)
        return MEDIA_NO_STREAM;
    // On with the source's quality gives MEDIA_SAME_QUALITY, and on without it gives 0.
    return sameQuality ? static_cast<uint32_t>(MEDIA_SAME_QUALITY) : 0u;
}

// These formatters take one value and return its text, in the form FillValues expects for its text
// argument.
CString RateText(const CIntPair& rate) { return FormatFrameRate(rate.first, rate.second, L"%.3f", false, true); }
CString KbpsText(const int32_t& rate) { return FormatKbps(rate, L"%.3f", false, true); }

} // namespace

void CCodecSettingsPanel::SetUp(CDialog* dialog)
{
    // Stored before the tool tip is created, so the panel still works when creation fails and no
    // tips are added.
    m_dialog = dialog;
    if (!m_tips.Create(dialog))
        return;
    // A max width turns on multi-line tips. At 0xFFFF, only the \n in the texts breaks a line.
    m_tips.SetMaxTipWidth(0xFFFF);
    const CString videoTip = StreamTip(L"video"), audioTip = StreamTip(L"audio");
    const CString videoRate = CString(L"Set video bitrate (kbps)\n") + kBitRateTip;
    const CString audioRate = CString(L"Set audio bitrate (kbps)\n") + kBitRateTip;
    // Each edit combo and its drop list share one text, because only one of the pair is shown at a
    // time.
    const Tip tips[] = {
        {IDC_CODEC_VIDEO, videoTip},
        {IDC_CODEC_AUDIO, audioTip},
        {IDC_CODEC_VIDEO_CODEC, L"Select video format/codec"},
        {IDC_CODEC_SIZE_EDIT, L"Set video resolution (width x height)"},
        {IDC_CODEC_SIZE_LIST, L"Set video resolution (width x height)"},
        {IDC_CODEC_RATE_LIST, L"Set video frame rate (fps)"},
        {IDC_CODEC_RATE_EDIT, L"Set video frame rate (fps)"},
        {IDC_CODEC_VIDEO_RATE_EDIT, videoRate},
        {IDC_CODEC_VIDEO_RATE_LIST, videoRate},
        {IDC_CODEC_AUDIO_CODEC, L"Select audio format/codec"},
        {IDC_CODEC_CHANNELS, L"Set audio channels"},
        {IDC_CODEC_SAMPLE_RATE, L"Set audio sample rate (Hz)"},
        {IDC_CODEC_AUDIO_RATE, audioRate},
    };
    // Controls the dialog lacks are skipped.
    for (const Tip& tip : tips)
        if (CWnd* control = Item(tip.id))
            m_tips.AddTool(control, tip.text);
    m_tips.Activate(TRUE);
}

void CCodecSettingsPanel::Load(const CMediaPreset& preset)
{
    m_format = preset.m_format;
    // The preset's settings are copied, and Read and the value lists work on this copy.
    m_values = preset.m_settings;
    FillCodecs();
    const CVideoCodecInfo* video = preset.m_videoCodec;
    const CAudioCodecInfo* audio = preset.m_audioCodec;
    const ComboRef videoCodecs = Combo(Item(IDC_CODEC_VIDEO_CODEC));
    const ComboRef audioCodecs = Combo(Item(IDC_CODEC_AUDIO_CODEC));
    if (m_format) {
        // FillCodecs has selected the format's defaults. A preset codec found in the format by
        // pointer replaces that selection, and one that is not found leaves the default.
        for (size_t i = 0; i < m_format->m_videoCodecs.size(); ++i)
            if (m_format->m_videoCodecs[i].get() == video)
                videoCodecs.SetCurSel(static_cast<int>(i));
        for (size_t i = 0; i < m_format->m_audioCodecs.size(); ++i)
            if (m_format->m_audioCodecs[i].get() == audio)
                audioCodecs.SetCurSel(static_cast<int>(i));
    }
    const bool hasVideo = m_format && m_format->HasVideo();
    const bool hasAudio = m_format && m_format->HasAudio();
    // A stream box is checked only when the format has that stream and the settings do not turn it
    // off.
    m_dialog->CheckDlgButton(IDC_CODEC_VIDEO, hasVideo && !(m_values.videoFlags & MEDIA_NO_STREAM));
    m_dialog->CheckDlgButton(IDC_CODEC_AUDIO, hasAudio && !(m_values.audioFlags & MEDIA_NO_STREAM));
    m_dialog->CheckDlgButton(IDC_CODEC_VIDEO_SAME, (m_values.videoFlags & MEDIA_SAME_QUALITY) != 0);
    m_dialog->CheckDlgButton(IDC_CODEC_AUDIO_SAME, (m_values.audioFlags & MEDIA_SAME_QUALITY) != 0);
    // The value lists follow the codecs just selected. UpdateBoxes runs last because it reads the
    // boxes set above.
    FillVideoValues();
    FillAudioValues();
    UpdateBoxes();
}

void CCodecSettingsPanel::FillCodecs()
{
    const ComboRef videoCodecs = Combo(Item(IDC_CODEC_VIDEO_CODEC));
    const ComboRef audioCodecs = Combo(Item(IDC_CODEC_AUDIO_CODEC));
    videoCodecs.ResetContent();
    audioCodecs.ResetContent();
    if (!m_format)
        return;
    for (const auto& entry : m_format->m_videoCodecs)
        videoCodecs.AddString(entry->m_name);
    for (const auto& entry : m_format->m_audioCodecs)
        audioCodecs.AddString(entry->m_name);
    // -1 clears the selection of an empty list. GetVideoCodec maps a row straight back to the
    // vector index, so the rows must follow the vector order.
    videoCodecs.SetCurSel(m_format->m_videoCodecs.empty() ? -1 : m_format->m_defaultVideoCodec);
    audioCodecs.SetCurSel(m_format->m_audioCodecs.empty() ? -1 : m_format->m_defaultAudioCodec);
}

CVideoCodecInfo* CCodecSettingsPanel::GetVideoCodec() const
{
    const int row = Combo(Item(IDC_CODEC_VIDEO_CODEC)).GetCurSel();
    // Returns null when there is no format, no selection, or a row past the end.
    return m_format && row >= 0 && static_cast<size_t>(row) < m_format->m_videoCodecs.size()
               ? m_format->m_videoCodecs[static_cast<size_t>(row)].get()
               : nullptr;
}

CAudioCodecInfo* CCodecSettingsPanel::GetAudioCodec() const
{
    const int row = Combo(Item(IDC_CODEC_AUDIO_CODEC)).GetCurSel();
    return m_format && row >= 0 && static_cast<size_t>(row) < m_format->m_audioCodecs.size()
               ? m_format->m_audioCodecs[static_cast<size_t>(row)].get()
               : nullptr;
}

void CCodecSettingsPanel::FillVideoValues()
{
    m_shownVideo = GetVideoCodec();
    // A default codec stands in when none is chosen, so the controls are filled the same way
    // either way.
    static const CVideoCodecInfo kNone;
    const CVideoCodecInfo& codec = m_shownVideo ? *m_shownVideo : kNone;
    const CIntPair size{m_values.width, m_values.height};
    const CIntPair rate{m_values.rateNum, m_values.rateDen};
    const bool anySize = (codec.m_flags & VIDEO_ANY_SIZE) != 0;
    const bool anyRate = (codec.m_flags & VIDEO_ANY_FRAME_RATE) != 0;
    const bool anyBitRate = (codec.m_flags & VIDEO_ANY_BIT_RATE) != 0;
    // Both controls of each pair get the same list, so switching which one is shown needs no
    // refill.
    for (int id : {IDC_CODEC_SIZE_LIST, IDC_CODEC_SIZE_EDIT})
        FillValues(Item(id), codec.m_sizes, size, codec.m_defaultSize, SizeChoiceText);
    for (int id : {IDC_CODEC_RATE_LIST, IDC_CODEC_RATE_EDIT})
        FillValues(Item(id), codec.m_frameRates, rate, codec.m_defaultFrameRate, RateText);
    for (int id : {IDC_CODEC_VIDEO_RATE_LIST, IDC_CODEC_VIDEO_RATE_EDIT})
        FillValues(Item(id), codec.m_bitRates, m_values.videoBitRate, codec.m_defaultBitRate, KbpsText);
    // The current size and rate texts go into the edit combos, which hold the typed value itself.
    ShowValueControl(Item(IDC_CODEC_SIZE_LIST), Item(IDC_CODEC_SIZE_EDIT), anySize, SizeChoiceText(size));
    ShowValueControl(Item(IDC_CODEC_RATE_LIST), Item(IDC_CODEC_RATE_EDIT), anyRate, RateText(rate));
    ShowValueControl(Item(IDC_CODEC_VIDEO_RATE_LIST), Item(IDC_CODEC_VIDEO_RATE_EDIT), anyBitRate,
                     KbpsText(m_values.videoBitRate));
}

void CCodecSettingsPanel::FillAudioValues()
{
    m_shownAudio = GetAudioCodec();
    static const CAudioCodecInfo kNone;
    const CAudioCodecInfo& codec = m_shownAudio ? *m_shownAudio : kNone;
    FillValues(Item(IDC_CODEC_CHANNELS), codec.m_channels, m_values.channels, codec.m_defaultChannels,
               [](const int32_t& channels) { return FormatChannels(channels, true); });
    FillValues(Item(IDC_CODEC_SAMPLE_RATE), codec.m_sampleRates, m_values.sampleRate, codec.m_defaultSampleRate,
               [](const int32_t& rate) { return FormatHz(rate, L"%d", false, true); });
    FillValues(Item(IDC_CODEC_AUDIO_RATE), codec.m_bitRates, m_values.audioBitRate, codec.m_defaultBitRate, KbpsText);
}

void CCodecSettingsPanel::OnVideoCodecChanged()
{
    // Reads the values the lists still show for the codec that was shown. FillVideoValues then
    // selects them again in the new codec's lists where they appear there.
    Read(m_values, false);
    FillVideoValues();
}

void CCodecSettingsPanel::OnAudioCodecChanged()
{
    Read(m_values, false);
    FillAudioValues();
}

void CCodecSettingsPanel::OnStreamBoxClicked() { UpdateBoxes(); }

bool CCodecSettingsPanel::IsVideoOn() const { return m_dialog->IsDlgButtonChecked(IDC_CODEC_VIDEO) == BST_CHECKED; }
bool CCodecSettingsPanel::IsAudioOn() const { return m_dialog->IsDlgButtonChecked(IDC_CODEC_AUDIO) == BST_CHECKED; }

// A stream box's enabled state comes from StreamBoxEnabled, given the stream's presence, lock and
// on state, and the same for the other stream. A stream's value controls are enabled only while
// the format has it and its box is checked.
void CCodecSettingsPanel::UpdateBoxes()
{
    const bool hasVideo = m_format && m_format->HasVideo();
    const bool hasAudio = m_format && m_format->HasAudio();
    const bool video = hasVideo && IsVideoOn();
    const bool audio = hasAudio && IsAudioOn();
    Item(IDC_CODEC_VIDEO)->EnableWindow(
        StreamBoxEnabled(hasVideo, (m_values.videoFlags & MEDIA_STREAM_LOCKED) != 0, video, hasAudio, audio));
    Item(IDC_CODEC_AUDIO)->EnableWindow(
        StreamBoxEnabled(hasAudio, (m_values.audioFlags & MEDIA_STREAM_LOCKED) != 0, audio, hasVideo, video));
    for (int id : {IDC_CODEC_VIDEO_CODEC, IDC_CODEC_SIZE_LIST, IDC_CODEC_SIZE_EDIT, IDC_CODEC_RATE_LIST,
                   IDC_CODEC_RATE_EDIT, IDC_CODEC_VIDEO_RATE_LIST, IDC_CODEC_VIDEO_RATE_EDIT, IDC_CODEC_VIDEO_SAME})
        Item(id)->EnableWindow(video);
    for (int id : {IDC_CODEC_AUDIO_CODEC, IDC_CODEC_CHANNELS, IDC_CODEC_SAMPLE_RATE, IDC_CODEC_AUDIO_RATE,
                   IDC_CODEC_AUDIO_SAME})
        Item(id)->EnableWindow(audio);
}

bool CCodecSettingsPanel::CheckTypedValues() const
{
    const CVideoCodecInfo* codec = m_shownVideo;
    // When no codec is shown or video is off, there is nothing typed to check. Audio values come
    // only from lists.
    if (!codec || !IsVideoOn())
        return true;
    struct Typed {
        uint32_t anyFlag;
        int id;
        CString (*problem)(const wchar_t*);
    } const typed[] = {
        {VIDEO_ANY_SIZE, IDC_CODEC_SIZE_EDIT, TypedSizeProblem},
        {VIDEO_ANY_FRAME_RATE, IDC_CODEC_RATE_EDIT, TypedFrameRateProblem},
        {VIDEO_ANY_BIT_RATE, IDC_CODEC_VIDEO_RATE_EDIT, TypedBitRateProblem},
    };
    // Only the edit combos the shown codec allows are checked. The first problem text is shown,
    // focus moves to that control, and the result is false.
    for (const Typed& value : typed) {
        if (!(codec->m_flags & value.anyFlag))
            continue;
        const CString problem = value.problem(Item(value.id)->GetWindowText());
        if (problem.IsEmpty())
            continue;
        m_dialog->MessageBox(problem, kInvalidValueCaption, MB_OK | MB_ICONEXCLAMATION);
        m_dialog->GotoDlgCtrl(Item(value.id));
        return false;
    }
    return true;
}

// The codec ids come from the current selection, but the values come from the codec whose lists
// are shown. With no shown codec, that stream's values stay as they were.
void CCodecSettingsPanel::Read(MEDIA_PRESET_SETTINGS& values, bool final) const
{
    // The codecs chosen now, with the values their lists show (those of the codec shown last).
    if (const CVideoCodecInfo* chosen = GetVideoCodec())
        SetPresetText(values.videoCodec, chosen->m_id);
    if (const CAudioCodecInfo* chosen = GetAudioCodec())
        SetPresetText(values.audioCodec, chosen->m_id);
    if (const CVideoCodecInfo* codec = m_shownVideo) {
        const bool anySize = (codec->m_flags & VIDEO_ANY_SIZE) != 0;
        const bool anyRate = (codec->m_flags & VIDEO_ANY_FRAME_RATE) != 0;
        const bool anyBitRate = (codec->m_flags & VIDEO_ANY_BIT_RATE) != 0;
        const CIntPair size = anySize ? ParseTypedSize(Item(IDC_CODEC_SIZE_EDIT)->GetWindowText())
                                      : SelectedValue(Item(IDC_CODEC_SIZE_LIST), codec->m_sizes);
        // Only the frame rate parse is told whether this is the final read.
        const CIntPair rate = anyRate ? ParseTypedFrameRate(Item(IDC_CODEC_RATE_EDIT)->GetWindowText(), final)
                                      : SelectedValue(Item(IDC_CODEC_RATE_LIST), codec->m_frameRates);
        values.width = size.first;
        values.height = size.second;
        values.rateNum = rate.first;
        values.rateDen = rate.second;
        values.videoBitRate = anyBitRate ? ParseTypedBitRate(Item(IDC_CODEC_VIDEO_RATE_EDIT)->GetWindowText())
                                         : SelectedValue(Item(IDC_CODEC_VIDEO_RATE_LIST), codec->m_bitRates);
    }
    if (const CAudioCodecInfo* codec = m_shownAudio) {
        values.channels = SelectedValue(Item(IDC_CODEC_CHANNELS), codec->m_channels);
        values.sampleRate = SelectedValue(Item(IDC_CODEC_SAMPLE_RATE), codec->m_sampleRates);
        values.audioBitRate = SelectedValue(Item(IDC_CODEC_AUDIO_RATE), codec->m_bitRates);
    }
    // A locked stream keeps its on/off as the catalogue has it, whatever its box says.
    const bool videoOn = (values.videoFlags & MEDIA_STREAM_LOCKED) ? !(values.videoFlags & MEDIA_NO_STREAM) : IsVideoOn();
    const bool audioOn = (values.audioFlags & MEDIA_STREAM_LOCKED) ? !(values.audioFlags & MEDIA_NO_STREAM) : IsAudioOn();
    // Every bit but the lock is cleared, and the on/off and same-quality bits are added back only
    // for streams the format has. For example, LOCKED | NO_STREAM gives videoOn false, then
    // LOCKED, then LOCKED | NO_STREAM again.
    values.videoFlags &= MEDIA_STREAM_LOCKED;
    values.audioFlags &= MEDIA_STREAM_LOCKED;
    if (m_format && m_format->HasVideo())
        values.videoFlags |= StreamFlags(videoOn, m_dialog->IsDlgButtonChecked(IDC_CODEC_VIDEO_SAME) == BST_CHECKED);
    if (m_format && m_format->HasAudio())
        values.audioFlags |= StreamFlags(audioOn, m_dialog->IsDlgButtonChecked(IDC_CODEC_AUDIO_SAME) == BST_CHECKED);
}
