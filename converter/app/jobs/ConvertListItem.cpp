/*
 * Builds what a job-list row draws for a conversion item: texts and thumbnails for its source and
 * output. SetSource decodes the GIF through a file that can be stopped mid-read, fits the picture
 * into the settings' thumbnail box and fills the source texts. After a completed conversion,
 * Finish grabs an output frame on its own thread while the base Finish runs, then fills the output
 * texts from the probe's description. The conversion thread writes these texts and thumbnails
 * while the window reads them, so every access to them holds the display lock.
 */
#include "ConvertListItem.h"

#include <future>

#include "AppGlobals.h"
#include "AppSettings.h"
#include "CrIOFile.h"
#include "EncodeTask.h"
#include "JobStates.h"
#include "MediaFormatting.h"
#include "NumberFormat.h"
#include "SysHelpers.h"
#include "TempFileGuard.h"
#include "ThumbnailBox.h"

namespace {

// A source file that reads as if it ended once the stop word is not 0: a reading cut short ends
// at the next block, however large the GIF, rather than after all of it.
class CStoppableFile : public CrIOFile {
public:
    // A null stop pointer means the reading never stops.
    explicit CStoppableFile(const std::atomic<int>* stop) : m_stop(stop) {}
    bool IsStopped() const { return m_stop && m_stop->load() != 0; }
    uint32_t Read(void* buffer, uint32_t size, uint32_t count) override
    {
        // Returning 0 here (and -1 from GetC) looks like end of file to the decoder, so it quits
        // at its next read.
        return IsStopped() ? 0 : CrIOFile::Read(buffer, size, count);
    }
    int32_t GetC() override { return IsStopped() ? -1 : CrIOFile::GetC(); }

private:
    const std::atomic<int>* m_stop;
};

CString FormatFrames(int64_t frames)
{
    CString text;
    text.Format(L"%d frames", static_cast<int>(frames));
    return text;
}

CString FormatResolution(int width, int height)
{
    CString text;
    text.Format(L"%dx%d", width, height);
    return text;
}

} // namespace

CString FormatKilobytes(int64_t bytes)
{
    CString text;
    // Integer division rounds down: 1536 bytes shows "1 KB", and anything under 1024 shows "0 KB".
    text.Format(L"%s KB", FormatInt64Grouped(bytes / 1024).GetString());
    return text;
}

bool FitIntoThumbnailBox(CrImage& picture, CrImage& thumbnail)
{
    // The picture is brought to 24 bits before it is resampled or copied; false if that fails.
    if (!picture.IncreaseBpp(24))
        return false;
    // Without settings, the box is a square of the default side.
    const int boxWidth = g_pAppSettings ? g_pAppSettings->ThumbnailWidth() : kDefaultThumbnailSide;
    const int boxHeight = g_pAppSettings ? g_pAppSettings->ThumbnailHeight() : kDefaultThumbnailSide;
    int width = 0, height = 0;
    // A picture larger than the box is resampled to the fitted size; otherwise it is copied
    // unchanged.
    if (FitThumbnailSize(picture.GetWidth(), picture.GetHeight(), boxWidth, boxHeight, width, height))
        return picture.Resample(width, height, CRIMAGE_RESAMPLE_AUTO, &thumbnail);
    return thumbnail.Copy(picture);
}

void CConvertListItem::Reset(int resetSettings)
{
    CConvertItem::Reset(resetSettings);
    // The base Reset runs before the lock is taken; the source thumbnail and source texts are
    // kept.
    auto lock = LockDisplay();
    m_outputThumbnail.Destroy();
    for (CString& text : m_outputTexts)
        text.Empty();
}

int CConvertListItem::SetSource(const CString& path)
{
    return SetSource(path, nullptr);
}

int CConvertListItem::SetSource(const CString& path, const std::atomic<int>* stop)
{
    // The path is kept even when it is no source, so its row can say why.
    CConvertItem::SetSource(path);
    // The failure is narrowed as checks pass, so each early return leaves the state that says why.
    // It becomes 0 only after a successful decode.
    m_sourceFailure = JOB_SOURCE_MISSING;
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
        return -1;
    m_sourceFailure = JOB_SOURCE_UNSUPPORTED;
    m_sourceProblem.Empty();
    CrImage picture;
    CStoppableFile file(stop);
    const bool decoded = file.Open(path, L"rb") && picture.Decode(&file, CRIMAGE_FORMAT_GIF);
    // A stopped reading returns before the decode result is looked at, so a cut-short decode
    // leaves no problem text.
    if (file.IsStopped())
        return -1;
    if (!decoded) {
        // Only a refusal for memory gets the library's words; other decode failures leave the text
        // empty.
        if (picture.IsTooLarge())
            m_sourceProblem = CString::FromUtf8(picture.GetLastError());
        return -1;
    }
    m_sourceFailure = 0;
    file.Close();
    CrImage thumbnail;
    FitIntoThumbnailBox(picture, thumbnail);

    // The lock is taken only after the slow decode and fit, so the window is not kept waiting.
    auto lock = LockDisplay();
    m_sourceTexts[TEXT_SIZE] = FormatKilobytes(GetFileSize64(path));
    m_sourceTexts[TEXT_FRAMES] = FormatFrames(picture.GetNumFrames());
    m_sourceTexts[TEXT_RESOLUTION] = FormatResolution(picture.GetWidth(), picture.GetHeight());
    m_sourceThumbnail.Transfer(thumbnail);
    return 0;
}

int CConvertListItem::OutputThumbnailTimeMs() const
{
    // From what the probe told of the source.
    const CMediaStreamInfo* video = m_inputInfo.GetFirstVideoStream();
    // The time comes from the source's probed duration and frame count; the count is 0 when there
    // is no video stream.
    return ThumbnailGrabTimeMs(m_inputInfo.m_duration, video ? video->m_frames : 0);
}

int GrabThumbnail(const CString& video, int timeMs, CStopFlag* stop, CrImage& thumbnail)
{
    CTempFileGuard image(GetTempFilePath(), 1);
    // If no temporary path can be had, the grab is not tried and the result is -1.
    if (image.GetPath().IsEmpty() || GrabVideoFrame(video, image.GetPath(), timeMs, 0, 0, L"image2", stop) != 0)
        return -1;
    CrImage picture;
    return picture.Load(image.GetPath(), CRIMAGE_FORMAT_UNKNOWN) && FitIntoThumbnailBox(picture, thumbnail) ? 0 : -1;
}

int CConvertListItem::MakeOutputThumbnail(CStopFlag* stop)
{
    CrImage thumbnail;
    if (GrabThumbnail(m_outputPath, OutputThumbnailTimeMs(), stop, thumbnail) != 0)
        return -1;
    SetOutputThumbnail(thumbnail);
    return 0;
}

void CConvertListItem::SetOutputThumbnail(CrImage& thumbnail)
{
    auto lock = LockDisplay();
    m_outputThumbnail.Transfer(thumbnail);
    SetOutputResolutionText();
}

void CConvertListItem::SetOutputResolutionText()
{
    // With no thumbnail, no resolution text is set; it appears when a thumbnail arrives.
    if (!m_outputThumbnail.IsValid())
        return;
    const CMediaStreamInfo* video = m_outputInfo.GetFirstVideoStream();
    m_outputTexts[TEXT_RESOLUTION] = video && video->m_width > 0 && video->m_height > 0
                                         ? FormatResolution(video->m_width, video->m_height)
                                         : FormatResolution(m_outputThumbnail.GetWidth(), m_outputThumbnail.GetHeight());
}

int CConvertListItem::Finish()
{
    if (m_state != JOB_COMPLETED)
        return CConvertItem::Finish();
    // The frame grab and the output's probe are sibling runs of their own, so they go side by
    // side; the grab touches nothing of the item but the output thumbnail.
    std::future<int> thumbnail;
    // The job sets this flag when it already took the thumbnail, so the frame is not grabbed
    // twice.
    if (!(m_flags & ITEM_OUTPUT_THUMBNAIL))
        thumbnail = std::async(std::launch::async, [this] { return MakeOutputThumbnail(nullptr); });
    const int result = CConvertItem::Finish();
    // get() waits for the grab before the texts are written.
    if (thumbnail.valid() && thumbnail.get() == 0)
        m_flags |= ITEM_OUTPUT_THUMBNAIL;

    auto lock = LockDisplay();
    // The size and duration are shown only when a probe passed the output's check.
    if (m_outputInfo.m_size >= 0 && (m_flags & ITEM_OUTPUT_PROBED))
        m_outputTexts[TEXT_SIZE] = FormatKilobytes(m_outputInfo.m_size);
    if (m_outputInfo.m_duration >= 0 && (m_flags & ITEM_OUTPUT_PROBED))
        m_outputTexts[TEXT_DURATION] = FormatDuration64(m_outputInfo.m_duration, false, false, false);
    const CMediaStreamInfo* video = m_outputInfo.GetFirstVideoStream();
    if (video && video->m_frames > 0)
        m_outputTexts[TEXT_FRAMES] = FormatFrames(video->m_frames);
    SetOutputResolutionText();
    return result;
}

CString CConvertListItem::GetSourceText(Text which) const
{
    auto lock = LockDisplay();
    // A copy is returned so the window can draw without holding the lock.
    return m_sourceTexts[which];
}

CString CConvertListItem::GetOutputText(Text which) const
{
    auto lock = LockDisplay();
    return m_outputTexts[which];
}

void CConvertListItem::SetOutputText(Text which, const CString& text)
{
    auto lock = LockDisplay();
    m_outputTexts[which] = text;
}
