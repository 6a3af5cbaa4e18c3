/*
 * Turns a job item's state and progress into the sink's Set calls. OnStatus clears or fills the
 * output name, sets or blanks the output's size and time columns, and then applies the state's
 * image, colour and text. OnProgress passes the encoder's progress record to the bar and to the
 * size and time columns.
 */
#include "JobStatusSink.h"

#include "ConvertItem.h"
#include "ConverterPaths.h"
#include "JobStates.h"

void CJobStatusSink::OnStatus(CConvertItem* item)
{
    if (!item)
        return;
    switch (item->m_state) {
    case JOB_STARTED:
        SetOutputText(CString());
        break;
    case JOB_OUTPUT_NAMED:
        SetOutputText(GetFileNamePart(item->m_outputPath));
        break;
    case JOB_COMPLETED:
        // The output's own values, for its column.
        SetSizes(-1, item->m_outputSize);
        // A completed job whose progress time is 0 or less shows no output time (-1) rather than
        // zero.
        SetTimes(-1, item->m_progress.m_time > 0 ? item->m_progress.m_time : -1);
        break;
    default:
        // Nothing of a partial output stays, so nothing of it shows.
        if (item->m_state == JOB_CANCELED || IsJobFailure(item->m_state)) {
            SetSizes(-1, -1);
            SetTimes(-1, -1);
        }
        break;
    }
    const JobStateLook look = GetJobStateLook(item->m_state);
    if (look.image >= 0)
        SetStateImage(look.image);
    if (look.colour >= 0)
        SetTextColor(static_cast<COLORREF>(look.colour));
    // The item's own state text takes precedence over the look's stock text; the stock text is
    // used only when the item's text is empty.
    if (!item->m_stateText.IsEmpty())
        SetStatusText(item->m_stateText);
    else if (look.text)
        SetStatusText(look.text);
}

void CJobStatusSink::OnProgress(CConvertItem* item)
{
    if (!item)
        return;
    const CEncoderProgress& progress = item->m_progress;
    SetProgress(progress.m_time, progress.m_duration);
    SetTimes(progress.m_duration, progress.m_time);
    SetSizes(item->m_inputInfo.m_size, progress.m_size);
}
