// What the main dialog does with the rows' files: playing, copying and handing over the
// outputs, playing the inputs, and showing either in its folder.

#include "TalvenaDlg.h"

#include <shellapi.h>
#include <shlobj.h>
#include <vector>

#include "ConvertListItem.h"
#include "ConverterPaths.h"
#include "FileShell.h"
#include "FolderBrowser.h"
#include "ITunes.h"
#include "TalvenaApp.h"

namespace {

// The "|"-separated list that the shell's copy takes: each path followed by "|", then one more.
CString ShellCopyList(const CStringArray& paths)
{
    // For example, {"a", "b"} becomes "a|b||", and an empty array gives "|".
    CString list;
    for (int i = 0; i < paths.GetSize(); ++i)
        list += paths[i] + L"|";
    return list + L"|";
}

} // namespace

std::vector<const CConvertItem*> CTalvenaDlg::RowItems(bool selectedOnly) const
{
    // Rows are taken in list order, and a row whose GetItem result is null still adds a null
    // entry.
    std::vector<const CConvertItem*> items;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        if (!selectedOnly || IsRowSelected(row))
            items.push_back(GetItem(row));
    return items;
}

void CTalvenaDlg::CompletedOutputs(bool selectedOnly, CStringArray& outputs) const
{
    // Whatever the array held before is replaced.
    outputs = CompletedOutputPaths(RowItems(selectedOnly));
}

ShellOpenResult CTalvenaDlg::ShellOpen(const CString& file)
{
    return OpenInItsProgram(m_hWnd, file);
}

// Each output goes to the shell by itself: one quoted string of several names is no file.
void CTalvenaDlg::PlayOutputs(bool selectedOnly)
{
    CStringArray outputs;
    CompletedOutputs(selectedOnly, outputs);
    // Each output path is passed on its own to ShellOpen through the lambda.
    OpenFilesInTheirPrograms(m_hWnd, outputs, [this](const CString& file) { return ShellOpen(file); });
}

void CTalvenaDlg::OnPlayOutput()
{
    PlayOutputs(true);
}

void CTalvenaDlg::OnPlayAllOutputs()
{
    PlayOutputs(false);
}

void CTalvenaDlg::CopyOutputs(bool selectedOnly)
{
    CStringArray outputs;
    CompletedOutputs(selectedOnly, outputs);
    // With no completed outputs, the folder dialog is never shown.
    if (outputs.GetSize() == 0)
        return;
    CFolderBrowser browser(L"Select Destination Folder", BIF_STATUSTEXT, this);
    // The browser starts at the folder typed or chosen in the output box.
    browser.SetInitialFolder(m_outputCombo.GetEditText());
    if (browser.DoModal() == IDOK)
        CopyFilesTo(ShellCopyList(outputs), browser.GetFolder(), true, FOF_ALLOWUNDO, m_hWnd);
}

void CTalvenaDlg::OnCopyOutput()
{
    CopyOutputs(true);
}

void CTalvenaDlg::OnCopyAllOutputs()
{
    CopyOutputs(false);
}

void CTalvenaDlg::AddOutputsToITunes(bool selectedOnly)
{
    CStringArray outputs;
    CompletedOutputs(selectedOnly, outputs);
    // The unavailable message appears only when there was something to add and AddFilesToITunes
    // returned nonzero.
    if (outputs.GetSize() > 0 && AddFilesToITunes(outputs, FALSE) != 0)
        ShowMessage(kITunesUnavailableText);
}

void CTalvenaDlg::OnAddToITunesRow()
{
    AddOutputsToITunes(true);
}

void CTalvenaDlg::OnAddAllToITunes()
{
    AddOutputsToITunes(false);
}

void CTalvenaDlg::OnPlayInput()
{
    CStringArray inputs;
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        const CConvertListItem* item = GetItem(row);
        // Only selected rows whose source file still exists are played.
        if (item && IsRowSelected(row) && PathExists(item->m_settings.m_source))
            inputs.Add(item->m_settings.m_source);
    }
    if (inputs.GetSize() > 0)
        PlayInputs(m_hWnd, inputs, [this](const CString& file) { return ShellOpen(file); });
}

void CTalvenaDlg::OnOpenInputFolder()
{
    // With several rows selected, only the first row's folder is opened.
    const int row = m_list.GetFirstSelected();
    if (row >= 0)
        m_list.OpenInputFolder(row);
}

void CTalvenaDlg::OnOpenOutputFolder()
{
    const int row = m_list.GetFirstSelected();
    if (row >= 0)
        m_list.OpenOutputFolder(row);
}
