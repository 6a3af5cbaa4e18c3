#include "ConvertJob.h"

#include <algorithm>
#include <future>

#include "AppGlobals.h"
#include "AppSettings.h"
#include "ConvertItem.h"
#include "ConverterPaths.h"
#include "CrGifStream.h"
#include "CrIOFile.h"
#include "FileShell.h"
#include "JobStates.h"
#include "JobStatusSink.h"
#include "LateThumbnails.h"
#include "MediaFormatInfo.h"
#include "ModulePaths.h"
#include "OutputCheck.h"
#include "SourceProbeAhead.h"
#include "SysHelpers.h"
#include "TempFileGuard.h"

namespace {

const wchar_t kTemporaryPrefix[] = L"[Converting] ";
constexpr int kUnchangedVolume = 256;

bool IsStopSet(const CStopFlag* stop)
{
    return stop && stop->load() != 0;
}

// The row's words for a source that ends inside a block: how many frames were whole, so many the
// encoder read. Empty for a whole source.
CString SourceEndingText(const CString& path)
{
    CrIOFile file;
    CrGifStreamInfo stream;
    if (!file.Open(path, L"rb") || !GifReadStream(file, stream) || !stream.endsEarly)
        return CString();
    const auto whole = std::count_if(stream.frames.begin(), stream.frames.end(),
                                     [](const CrGifFrameRecord& frame) { return frame.whole; });
    return SourceEndsEarlyText(static_cast<int>(whole));
}

// The source as it is now, not as it was when its row was added: 0 while it still begins as a
// GIF (by the library's test, which took it when it was added), else the failed state that
// says why.
int SourceFailureNow(const CString& path)
{
    char signature[kGifSignatureBytes] = {};
    CrIOFile file;
    const uint32_t read = file.Open(path, L"rb") ? file.Read(signature, 1, sizeof signature) : 0;
    if (read == 0)
        return JOB_SOURCE_UNREADABLE;
    return GifHasSignature(signature, read) ? 0 : JOB_SOURCE_UNSUPPORTED;
}

// The prompt of a job with nobody to ask: it cannot be shown.
class CNoPrompt : public IFileExistsPrompt {
public:
    int Ask(const CString&, const CString&, const CString&, CString&) override { return -1; }
};

} // namespace

CConvertJob::CConvertJob(CConvertItem* item, CJobStatusSink* sink, HWND owner, CStopFlag* stop,
                         IFileExistsPrompt* prompt, CSourceProbeAhead* ahead, CLateThumbnails* late)
    : m_item(item), m_statusSink(sink), m_owner(owner), m_stop(stop), m_prompt(prompt), m_ahead(ahead), m_late(late)
{
}

CConvertJob::~CConvertJob() = default;

int RunConvertJob(CConvertItem* item, CJobStatusSink* sink, HWND owner, CStopFlag* stop, IFileExistsPrompt* prompt,
                  CSourceProbeAhead* ahead, CLateThumbnails* late)
{
    CConvertJob job(item, sink, owner, stop, prompt, ahead, late);
    return job.Execute();
}

void CConvertJob::SetState(int state, const CString& text)
{
    if (!m_item)
        return;
    m_item->SetState(state);
    m_item->m_stateText = text;
    if (m_statusSink)
        m_statusSink->OnStatus(m_item);
    m_item->Finish();
}

int CConvertJob::Execute()
{
    SetState(JOB_STARTED);
    const int result = Convert();
    if (result == 0)
        SetState(JOB_COMPLETED, m_completedText);
    else if (IsStopSet(m_stop))
        SetState(JOB_CANCELED);  // for every way a stopped conversion ends
    return result;
}

int CConvertJob::ResolveOutputName(CString& path, int policy)
{
    CNoPrompt nobody;
    return ResolveOutputPath(path, policy, m_item->m_settings.m_source, m_prompt ? *m_prompt : nobody, m_stop);
}

int CConvertJob::Convert()
{
    if (!m_item)
        return -1;
    CConvertItem& item = *m_item;
    const CConvertSettings& settings = item.m_settings;
    item.m_progress = CEncoderProgress{};
    const CModulePaths& modules = GetModulePaths();
    if (Setup(modules.m_encoder, modules.m_presets, m_owner, this) != 0)
        return -1;
    if (!PathExists(settings.m_source)) {
        SetState(JOB_SOURCE_MISSING);
        return -1;
    }
    if (const int failure = SourceFailureNow(settings.m_source)) {
        SetState(failure);
        return -1;
    }
    SetState(JOB_PREPARING);
    if (CheckPrograms() != 0)
        return -1;

    const CString folder =
        (settings.m_options & CONVERT_SAME_FOLDER) ? GetFileDirectory(settings.m_source) : settings.m_outputFolder;
    // Never "\title": an output needs a folder, and one that can be made.
    if (folder.IsEmpty() || !CreateDirectoryTree(folder)) {
        SetState(JOB_FOLDER_FAILED);
        return -1;
    }
    const CString title = GetOutputTitle(settings.m_outputName.IsEmpty() ? settings.m_source : settings.m_outputName);
    const CMediaFormatInfo* format = settings.m_preset ? settings.m_preset->m_format : nullptr;
    if (!format) {
        SetState(JOB_ENCODE_FAILED);
        return -1;
    }
    const CString& extension = format->m_extension;
    item.m_outputPath = JoinOutputPath(folder, title, extension);

    const int decision = ResolveOutputName(item.m_outputPath, g_pAppSettings ? g_pAppSettings->m_overwrite.load() : 0);
    if (IsRememberedDecision(decision) && g_pAppSettings)
        g_pAppSettings->m_overwrite = decision;
    if (decision == EXISTS_CANCEL || decision == OVERWRITE_CANCEL) {
        SetState(JOB_SKIPPED_EXISTS);
        return 1;
    }
    item.m_jobFlags |= JOB_NAME_CHOSEN;
    SetState(JOB_OUTPUT_NAMED);
    SetState(JOB_CONVERTING);
    // Stopped while the user was asked: no encoder run to start and end again.
    if (IsStopSet(m_stop))
        return 1;

    CString outputFolder, outputTitle, outputExtension;
    SplitOutputPath(item.m_outputPath, outputFolder, outputTitle, outputExtension);
    CTempFileGuard temporary(MakeUniqueFilePath(outputFolder, kTemporaryPrefix + outputTitle, outputExtension), 1);
    if (PrepareOptions(temporary.GetPath()) != 0) {
        SetState(JOB_ENCODE_FAILED);
        return -1;
    }
    // Done only as the encoder said so, with an output that checks out: a killed encoder's exit
    // code reads 0 under Wine.
    if (m_ahead)
        m_ahead->Launch(m_stop);
    {
        std::lock_guard<std::mutex> lock(m_checkLock);
        m_checkedOutput = temporary.GetPath();
    }
    const int run = Run(m_stop);
    if (m_ahead)
        m_ahead->Go();
    const bool finished = run == 0 && WasFinishReported();
    if (finished)
        StartOutputCheck();
    // Read while the output's check runs.
    const CString ending = finished ? SourceEndingText(settings.m_source) : CString();
    if (EndOutputCheck(finished) == 0) {
        m_completedText = ending;
        const int replaced = ReplaceOutput(temporary.GetPath());
        if (replaced == 0)
            HandThumbnailOver();
        return replaced;
    }
    if (IsStopSet(m_stop))
        return 1;
    SetState(GetRunEnd() == MODULE_EXITED && GetExitCode() != 0 ? EncoderFailureState(static_cast<int>(GetExitCode()))
                                                                 : JOB_ENCODE_FAILED);
    return -1;
}

int CConvertJob::OnFinish()
{
    if (WasFinishReported())
        StartOutputCheck();
    return 0;
}

void CConvertJob::StartOutputCheck()
{
    // Once only: on the window's thread as the finish report comes, or after the run.
    std::lock_guard<std::mutex> lock(m_checkLock);
    if (m_checkedOutput.IsEmpty() || m_checkStarted)
        return;
    m_checkStarted = true;
    // The description is the one the row shows afterwards: the output is probed once, here.
    CConvertItem& item = *m_item;
    CStopFlag* stop = m_stop;
    const CString path = m_checkedOutput;
    m_outputProbe = std::async(std::launch::async, [&item, path, stop] { return item.m_outputInfo.Probe(path, stop); });
    // A job that waits for its thumbnail grabs it beside the probe; one that hands it over grabs
    // it from the output in its place (see HandThumbnailOver).
    const int grabTimeMs = item.OutputThumbnailTimeMs();
    if (grabTimeMs >= 0 && !m_late)
        m_outputGrab = std::make_unique<CThumbnailGrab>(path, grabTimeMs);
}

void CConvertJob::HandThumbnailOver()
{
    const int grabTimeMs = m_item->OutputThumbnailTimeMs();
    if (!m_late || grabTimeMs < 0)
        return;
    // The thumbnail is grabbed once, whether its row waits for it or not.
    m_item->m_flags |= ITEM_OUTPUT_THUMBNAIL;
    m_late->Hand(m_item, m_item->m_generation, std::make_unique<CThumbnailGrab>(m_item->m_outputPath, grabTimeMs));
}

int CConvertJob::EndOutputCheck(bool wanted)
{
    std::future<int> probe;
    std::unique_ptr<CThumbnailGrab> grab;
    {
        std::lock_guard<std::mutex> lock(m_checkLock);
        probe = std::move(m_outputProbe);
        grab = std::move(m_outputGrab);
    }
    CConvertItem& item = *m_item;
    const int64_t expected = ExpectedOutputLength(item.m_inputInfo.m_duration, m_options.m_startTime, m_options.m_duration);
    const bool whole = wanted && probe.valid() && probe.get() == 0 && HoldsWholeVideo(item.m_outputInfo, expected);
    if (!whole) {
        if (probe.valid())
            probe.wait();
        item.m_outputInfo.Reset();
        return -1;   // the grab, stopped, goes with its output
    }
    item.m_flags |= ITEM_OUTPUT_PROBED;
    CrImage thumbnail;
    if (grab && grab->Wait(thumbnail)) {
        item.SetOutputThumbnail(thumbnail);
        item.m_flags |= ITEM_OUTPUT_THUMBNAIL;
    }
    return 0;
}

int CConvertJob::ReplaceOutput(const CString& temporaryPath)
{
    const int64_t size = GetFileSize64(temporaryPath);
    // In one step: an older output goes only when the new one takes its place.
    if (size <= 0 || MoveFileReplace(temporaryPath, m_item->m_outputPath) != 0) {
        SetState(JOB_ENCODE_FAILED);
        return -1;
    }
    m_item->m_outputSize = size;
    m_item->m_jobFlags |= JOB_OUTPUT_DONE;
    SetState(JOB_OUTPUT_WRITTEN);
    return 0;
}

int CConvertJob::PrepareOptions(const CString& temporaryPath)
{
    CConvertSettings& settings = m_item->m_settings;
    m_options.Reset();
    m_options.m_input = settings.m_source;
    m_options.m_output = temporaryPath;
    if (DescribeSource() != 0)
        return -1;
    const CMediaStreamInfo* video = m_item->m_inputInfo.GetFirstVideoStream();
    const CMediaStreamInfo* audio = m_item->m_inputInfo.GetFirstAudioStream();
    if (!settings.m_preset || !settings.m_preset->m_format ||
        settings.m_preset->m_format->ApplyToOptions(m_options, *settings.m_preset, video, audio) == 0)
        return -1;

    m_options.m_startTime = settings.m_startTime > 0 ? settings.m_startTime : 0;
    m_options.m_duration = 0;
    if (settings.m_endTime > 0) {
        if (settings.m_endTime <= settings.m_startTime)
            settings.m_endTime = -1;
        if (settings.m_endTime > 0)
            m_options.m_duration = settings.m_endTime - settings.m_startTime;
    }

    m_options.m_volume = kUnchangedVolume;
    if (settings.m_volumePercent != 100) {
        int volume = static_cast<int>(settings.m_volumePercent * 2.56);
        if (volume < 0)
            volume = kUnchangedVolume;
        m_options.m_volume = volume;
    }

    if (settings.m_rotation)
        m_options.m_rotation = settings.m_rotation;
    if (settings.m_hflip)
        m_options.m_hflip = settings.m_hflip;
    if (settings.m_vflip)
        m_options.m_vflip = settings.m_vflip;
    if (settings.m_grey)
        m_options.m_grey = settings.m_grey;
    if (settings.m_negate)
        m_options.m_negate = settings.m_negate;
    return 0;
}

int CConvertJob::CheckPrograms()
{
    const CModulePaths& modules = GetModulePaths();
    const struct {
        const wchar_t* role;
        const CString& path;
    } programs[] = {{L"encoder", modules.m_encoder}, {L"probe", modules.m_probe}};
    for (const auto& program : programs) {
        if (!PathExists(program.path)) {
            SetState(JOB_PROGRAM_MISSING, ProgramMissingText(program.role, program.path));
            return -1;
        }
    }
    return 0;
}

int CConvertJob::DescribeSource()
{
    if (m_ahead && m_ahead->Take(m_item, m_item->m_settings.m_source, m_item->m_inputInfo)) {
        m_item->m_flags |= ITEM_SOURCE_PROBED;
        return 0;
    }
    return m_item->ProbeSource(m_stop);
}

int CConvertJob::OnStart(const CEncoderProgress& progress)
{
    // The encoder is under way: the next source's probe starts without slowing its start.
    if (m_ahead)
        m_ahead->Go();
    m_item->m_progress = progress;
    return ENCODER_ANSWER_CONTINUE;
}

int CConvertJob::OnProgress(const CEncoderProgress& progress)
{
    if (IsStopSet(m_stop))
        return ENCODER_ANSWER_STOP;
    m_item->m_progress = progress;
    if (m_statusSink)
        m_statusSink->OnProgress(m_item);
    return ENCODER_ANSWER_CONTINUE;
}
