/*
 * Builds the grouped format combo from the catalogue and runs the format settings dialog. Choosing
 * a format refills the preset combo from that format's presets plus its custom preset, and
 * choosing a preset loads its values into the codec panel. Each stream, codec or value change
 * reads the panel back and moves the preset combo to a preset with equal settings, or else to
 * "Custom". FillPresets records the Custom row on the format as m_customPresetPos, which
 * MatchPreset then relies on. OK checks the typed values, writes the panel into the target preset
 * and marks the catalogue modified.
 */
#include "FormatSettingsDlg.h"

#include "AppFormatCatalog.h"
#include "AppGlobals.h"
#include "AppPaths.h"
#include "MediaFormatCatalog.h"
#include "MediaFormatInfo.h"
#include "TalvenaRes.h"

namespace {

// Groups and formats alike count as shown unless their flags carry MEDIA_ITEM_HIDDEN.
bool IsShown(const CMediaCatalogItem& entry) { return (entry.m_flags & MEDIA_ITEM_HIDDEN) == 0; }

} // namespace

int FillFormatCombo(CFormatComboBox& combo, const CMediaFormatCatalog& catalog, const CMediaFormatInfo* current)
{
    combo.ResetContent();
    // Stays -1 when `current` is null, hidden or not in the catalogue; OnInitDialog passes nullptr
    // and ignores the result.
    int currentRow = -1;
    for (const auto& group : catalog.m_groups) {
        if (!IsShown(*group))
            continue;
        // A first pass over the formats, so that a group whose formats are all hidden adds no
        // heading with nothing beneath it.
        bool anyShown = false;
        for (const auto& format : group->m_formats)
            anyShown = anyShown || IsShown(*format);
        if (!anyShown)
            continue;
        // Heading rows hold the group pointer and format rows the format pointer; GetFormat casts
        // a row's pointer only after IsHeading says it is not a heading.
        combo.AddEntry(group->m_name, group.get());
        for (const auto& format : group->m_formats) {
            if (!IsShown(*format))
                continue;
            const int row = combo.AddEntry(format->m_name + L"\t" + format->m_formatName, format.get());
            if (format.get() == current)
                currentRow = row;
        }
    }
    return currentRow;
}

// The stream boxes and codec combos go to handlers that let the panel update its controls before
// rematching; the other value controls only rematch. The three edit combos are mapped for both
// CBN_SELCHANGE and CBN_EDITCHANGE, so picking from the list and typing both rematch.
FW_BEGIN_MESSAGE_MAP(CFormatSettingsDlg, CDialog)
    FwOnControl(CBN_SELCHANGE, IDC_FORMAT, &ThisClass::OnFormatChanged),
    FwOnControl(CBN_SELCHANGE, IDC_PRESET, &ThisClass::OnPresetChanged),
    FwOnControl(BN_CLICKED, IDC_CODEC_VIDEO, &ThisClass::OnStreamBox),
    FwOnControl(BN_CLICKED, IDC_CODEC_AUDIO, &ThisClass::OnStreamBox),
    FwOnControl(CBN_SELCHANGE, IDC_CODEC_VIDEO_CODEC, &ThisClass::OnVideoCodec),
    FwOnControl(CBN_SELCHANGE, IDC_CODEC_AUDIO_CODEC, &ThisClass::OnAudioCodec),
    FwOnControl(BN_CLICKED, IDC_CODEC_VIDEO_SAME, &ThisClass::OnValueChanged),
    FwOnControl(BN_CLICKED, IDC_CODEC_AUDIO_SAME, &ThisClass::OnValueChanged),
    FwOnControl(CBN_SELCHANGE, IDC_CODEC_SIZE_LIST, &ThisClass::OnValueChanged),
    FwOnControl(CBN_SELCHANGE, IDC_CODEC_RATE_LIST, &ThisClass::OnValueChanged),
    FwOnControl(CBN_SELCHANGE, IDC_CODEC_VIDEO_RATE_LIST, &ThisClass::OnValueChanged),
    FwOnControl(CBN_SELCHANGE, IDC_CODEC_SIZE_EDIT, &ThisClass::OnValueChanged),
    FwOnControl(CBN_SELCHANGE, IDC_CODEC_RATE_EDIT, &ThisClass::OnValueChanged),
    FwOnControl(CBN_SELCHANGE, IDC_CODEC_VIDEO_RATE_EDIT, &ThisClass::OnValueChanged),
    FwOnControl(CBN_EDITCHANGE, IDC_CODEC_SIZE_EDIT, &ThisClass::OnValueChanged),
    FwOnControl(CBN_EDITCHANGE, IDC_CODEC_RATE_EDIT, &ThisClass::OnValueChanged),
    FwOnControl(CBN_EDITCHANGE, IDC_CODEC_VIDEO_RATE_EDIT, &ThisClass::OnValueChanged),
    FwOnControl(CBN_SELCHANGE, IDC_CODEC_CHANNELS, &ThisClass::OnValueChanged),
    FwOnControl(CBN_SELCHANGE, IDC_CODEC_SAMPLE_RATE, &ThisClass::OnValueChanged),
    FwOnControl(CBN_SELCHANGE, IDC_CODEC_AUDIO_RATE, &ThisClass::OnValueChanged),
FW_END_MESSAGE_MAP()

CFormatSettingsDlg::CFormatSettingsDlg(int formatIndex, int presetIndex, CWnd* parent)
    : CDialog(IDD_FORMAT_SETTINGS, parent), m_formatIndex(formatIndex), m_presetIndex(presetIndex)
{
}

// Only the two combos are bound here; the panel's controls are set up by m_panel.SetUp in
// OnInitDialog.
void CFormatSettingsDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_FORMAT, m_formatCombo);
    DDX_Control(dx, IDC_PRESET, m_presetCombo);
}

BOOL CFormatSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_panel.SetUp(this);
    // The image list and the entries depend on the globals being set; without a catalogue the
    // format combo stays empty.
    if (g_pAppPaths)
        m_formatCombo.SetImageList(&g_pAppPaths->m_images16);
    if (g_pFormatCatalog)
        FillFormatCombo(m_formatCombo, *g_pFormatCatalog, nullptr);
    const int count = m_formatCombo.GetCount();
    // An out-of-range m_formatIndex falls back to row 0, and SelectFormat moves that onto a format
    // row: with (0, 0) the tests end on row 1, below the first heading.
    SelectFormat(m_formatIndex >= 0 && m_formatIndex < count ? m_formatIndex : 0);
    // The fixed flags only disable the combos; the selection has already been made above.
    m_formatCombo.EnableWindow(!m_fixedFormat);
    m_presetCombo.EnableWindow(!m_fixedPreset);
    return TRUE;
}

CMediaFormatInfo* CFormatSettingsDlg::GetFormat() const
{
    // Null when nothing is selected or the selection is a heading.
    const int row = m_formatCombo.GetCurSel();
    if (row < 0 || m_formatCombo.IsHeading(row))
        return nullptr;
    return static_cast<CMediaFormatInfo*>(m_formatCombo.GetEntry(row));
}

CMediaPreset* CFormatSettingsDlg::GetPreset(int row) const
{
    // Bound-checked against the combo's count, so -1 or an index left from another format gives
    // null instead of a stale pointer.
    return row >= 0 && row < m_presetCombo.GetCount() ? static_cast<CMediaPreset*>(m_presetCombo.GetItemDataPtr(row)) : nullptr;
}

void CFormatSettingsDlg::SelectFormat(int row)
{
    // FormatRowFrom picks the format row for `row`; a negative answer leaves the selection and the
    // presets untouched.
    const int formatRow = m_formatCombo.FormatRowFrom(row);
    if (formatRow < 0)
        return;
    // The selection must be set before FillPresets, which reads the format back from the combo
    // through GetFormat.
    m_formatCombo.SetCurSel(formatRow);
    m_formatIndex = formatRow;
    FillPresets();
    // The previous preset row is kept when the new format has that many rows, else row 0:
    // m_presetIndex 3 with a two-row list selects row 0.
    SelectPreset(m_presetIndex >= 0 && m_presetIndex < m_presetCombo.GetCount() ? m_presetIndex : 0);
}

void CFormatSettingsDlg::FillPresets()
{
    // Emptied first; with no format the preset combo stays empty.
    m_presetCombo.ResetContent();
    CMediaFormatInfo* format = GetFormat();
    if (!format)
        return;
    for (const auto& preset : format->m_presets) {
        CString text;
        preset->GetListText(text, false);
        // Each row's item data is the preset pointer that GetPreset reads back.
        m_presetCombo.SetItemDataPtr(m_presetCombo.AddString(text), preset.get());
    }
    // Reset on every fill, so a format without a custom preset keeps no row from an earlier fill;
    // the value lives on the format and is read by MatchPreset.
    format->m_customPresetPos = -1;
    if (format->m_customPreset) {
        format->m_customPresetPos = m_presetCombo.AddString(L"Custom");
        m_presetCombo.SetItemDataPtr(format->m_customPresetPos, format->m_customPreset.get());
    }
}

void CFormatSettingsDlg::SelectPreset(int row)
{
    // The row and m_presetIndex are set even when the row has no preset (an empty combo); only
    // loading the panel is skipped.
    m_presetCombo.SetCurSel(row);
    m_presetIndex = row;
    if (CMediaPreset* preset = GetPreset(row))
        m_panel.Load(*preset);
}

void CFormatSettingsDlg::MatchPreset()
{
    // Matching only runs for formats with a custom preset; for others the combo keeps whatever row
    // the user chose.
    CMediaFormatInfo* format = GetFormat();
    if (!format || !format->m_customPreset)
        return;
    // Starts from the custom preset's settings so that fields the panel does not read keep their
    // values; a temporary preset on the stack carries them to FindSamePreset.
    MEDIA_PRESET_SETTINGS values = format->m_customPreset->m_settings;
    m_panel.Read(values, false);
    CMediaPreset probe(format);
    probe.SetSettings(values);
    const int same = format->FindSamePreset(probe);
    // No equal preset selects the Custom row. Only the combo and m_presetIndex move: the panel is
    // not reloaded, so the typed values stay.
    m_presetIndex = same >= 0 ? same : format->m_customPresetPos;
    m_presetCombo.SetCurSel(m_presetIndex);
}

void CFormatSettingsDlg::OnStreamBox()
{
    // The panel updates its dependent controls first, so MatchPreset reads the values as they now
    // stand.
    m_panel.OnStreamBoxClicked();
    MatchPreset();
}

void CFormatSettingsDlg::OnVideoCodec()
{
    m_panel.OnVideoCodecChanged();
    MatchPreset();
}

void CFormatSettingsDlg::OnAudioCodec()
{
    m_panel.OnAudioCodecChanged();
    MatchPreset();
}

void CFormatSettingsDlg::OnOK()
{
    // Out-of-range typed values keep the dialog open with nothing written.
    if (!m_panel.CheckTypedValues())
        return;
    CMediaFormatInfo* format = GetFormat();
    // The custom preset is written whenever the format has one, whatever row is selected; the
    // selected preset is written only for formats without one.
    CMediaPreset* target = format && format->m_customPreset ? format->m_customPreset.get() : GetPreset(m_presetIndex);
    if (target) {
        MEDIA_PRESET_SETTINGS values = target->m_settings;
        m_panel.Read(values, true);
        target->SetSettings(values);
        // The catalogue is marked modified whenever a target was written, even if no value
        // differs.
        if (g_pFormatCatalog)
            g_pFormatCatalog->m_modified = 1;
    }
    EndDialog(IDOK);
}
