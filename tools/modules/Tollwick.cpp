// Tollwick: the converter's encoder. Takes the command line the converter builds, encodes with
// the system's ffmpeg (run through the unixrun helper beside it), reports start and progress to
// the window named after -callbackwindow and finish once every output is complete, not empty and
// holds frames. It stops when a progress answer asks so or when that window is gone (the
// converter was ended), and then leaves none of its output behind; so it does with output whose
// finish report the window has not taken within a minute.
// Exit codes (EncoderExitCodes.h): 0 done, 1 stopped, 2 bad command line or encoding failed,
// 3 cannot run ffmpeg, 4 the output's disk is full, 5 the output's folder cannot be written,
// 6 no frame could be read from the input.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "CallbackWindow.h"
#include "EncoderExitCodes.h"
#include "EncoderMessage.h"
#include "EncoderPlan.h"
#include "FailureCause.h"
#include "FfmpegProgress.h"
#include "GifTiming.h"
#include "OggVideoEnd.h"
#include "OutputFiles.h"
#include "RunTimes.h"
#include "UnixChild.h"

namespace {

constexpr DWORD kPollPeriod = 100;
// Progress goes out at least this often, so an answer asking to stop comes soon.
constexpr DWORD kProgressPeriod = 250;
constexpr UINT kSendTimeout = 10000;
// The finish report is offered again for this long to a window that does not answer (busy, or
// taken for hung); a window that has not taken it by then never will, and the run ends without it.
constexpr DWORD kFinishReportLimit = 60000;

void Report(const CString& text)
{
    std::fprintf(stderr, "Tollwick: %s\n", text.ToUtf8().c_str());
}

// Sends the run's messages to the converter's window; the window's answer, 0 without one.
class CProgressMessenger {
public:
    CProgressMessenger(CCallbackWindow& window, int64_t context) : m_window(window), m_context(static_cast<uint32_t>(context))
    {
    }

    // The converter named a window and it is gone: nobody waits for this run any more.
    bool IsWindowGone() const { return m_window.IsGone(); }

    // A report that is let go when the window does not answer; the window's answer, or continue.
    int Send(int32_t kind, const CEncoderProgress& progress) const
    {
        CEncoderMessage message = Message(kind, progress);
        COPYDATASTRUCT data{kEncoderMessageId, kEncoderMessageSize, &message};
        DWORD_PTR answer = 0;
        const bool answered = m_window.Exists() && m_window.SendCopyData(data, kSendTimeout, answer);
        return answered ? static_cast<int>(answer) : ENCODER_ANSWER_CONTINUE;
    }
    // A report that must arrive (the finish, without which the output is not taken): sent until
    // the window has answered it, or given up (see kFinishReportLimit). True when it arrived, or
    // when no window was named (a run nobody watches).
    bool SendUntilTaken(int32_t kind, const CEncoderProgress& progress) const
    {
        if (!m_window.IsNamed())
            return true;
        CEncoderMessage message = Message(kind, progress);
        COPYDATASTRUCT data{kEncoderMessageId, kEncoderMessageSize, &message};
        DWORD_PTR answer = 0;
        return m_window.SendCopyDataUntilAnswered(data, kSendTimeout, kFinishReportLimit, answer);
    }

private:
    CEncoderMessage Message(int32_t kind, const CEncoderProgress& progress) const
    {
        CEncoderMessage message{};
        message.m_context = m_context;
        message.m_kind = kind;
        message.m_progress = progress;
        return message;
    }

    CCallbackWindow& m_window;
    uint32_t m_context;
};

// When each output was last written, to tell this run's files from ones that were there.
std::vector<FILETIME> WriteTimes(const std::vector<CString>& outputs)
{
    std::vector<FILETIME> times;
    for (const CString& output : outputs) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(NumberedOutputFile(output, 1), GetFileExInfoStandard, &data))
            data.ftLastWriteTime = FILETIME{};
        times.push_back(data.ftLastWriteTime);
    }
    return times;
}

bool IsNonEmptyFile(const CString& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    return GetFileAttributesExW(path, GetFileExInfoStandard, &data) &&
           !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && (data.nFileSizeHigh || data.nFileSizeLow);
}

bool OutputsComplete(const std::vector<CString>& outputs)
{
    for (const CString& output : outputs)
        if (!IsNonEmptyFile(NumberedOutputFile(output, 1)))
            return false;
    return !outputs.empty();
}

// Removes what this run wrote; a file it never touched stays as it was.
void RemoveOutputs(const std::vector<CString>& outputs, const std::vector<FILETIME>& before)
{
    const std::vector<FILETIME> after = WriteTimes(outputs);
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (CompareFileTime(&before[i], &after[i]) == 0 && (before[i].dwLowDateTime || before[i].dwHighDateTime))
            continue;
        if (!IsOutputPattern(outputs[i])) {
            DeleteFileW(outputs[i]);
            continue;
        }
        for (int n = 1; DeleteFileW(NumberedOutputFile(outputs[i], n)); ++n) {
        }
    }
}

// ffmpeg's own words on why it failed: the end of its log.
void ReportFailure(const CUnixChild& child)
{
    const std::string log = child.ReadJobFile(L"stderr");
    const size_t tail = log.size() > 2000 ? log.size() - 2000 : 0;
    Report(CString::FromUtf8((child.GetStatus() + "\n" + log.substr(tail)).c_str()));
}

// The timing of a GIF input, from its own bytes.
bool ReadInputTiming(const CString& path, CGifTiming& timing)
{
    FILE* file = _wfopen(path, L"rb");
    if (!file)
        return false;
    const bool read = ReadGifTimingFile(file, timing);
    std::fclose(file);
    return read;
}

std::string PresetFile(const CString& name)
{
    const CString path = CUnixChild::ProgramFolder() + L"\\Presets\\" + name + L".ffpreset";
    std::string unixPath;
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES || !CUnixChild::ToUnixPath(path, unixPath))
        return std::string();
    return unixPath;
}

// Whether the file is a GIF of a version ffmpeg refuses (see IsGifFfmpegRefuses). The files of
// the hand-over are read and written by the system's calls, not the C runtime's: under Wine a
// C runtime file opened and closed after the job folder's lock is taken has been seen to take
// that lock with it, and the helper then finds its caller gone.
bool IsRefusedGifVersion(const CString& path)
{
    char head[kFfmpegGifSignatureBytes] = {};
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD read = 0;
    const bool ok = ReadFile(file, head, sizeof head, &read, nullptr) != FALSE;
    CloseHandle(file);
    return ok && IsGifFfmpegRefuses(head, read);
}

// The copy of a GIF with the signature ffmpeg reads.
bool CopyWithFfmpegSignature(const CString& from, const CString& to)
{
    if (!CopyFileW(from, to, FALSE))
        return false;
    HANDLE file = CreateFileW(to, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, kFfmpegGifSignature, kFfmpegGifSignatureBytes, &written, nullptr) &&
                    written == kFfmpegGifSignatureBytes;
    CloseHandle(file);
    return ok;
}

// The inputs that the converter took for GIFs (as the image library does) and that ffmpeg would
// refuse for their version, by their index among the plan's arguments; `windowsPaths` gives each
// Unix path of the plan its Windows one.
std::map<size_t, CString> RefusedGifInputs(const CEncoderPlan& plan, const std::map<std::string, CString>& windowsPaths)
{
    std::map<size_t, CString> refused;
    for (size_t i = 0; i + 1 < plan.m_arguments.size(); ++i) {
        if (plan.m_arguments[i] != "-i")
            continue;
        const auto found = windowsPaths.find(plan.m_arguments[++i]);
        if (found != windowsPaths.end() && IsRefusedGifVersion(found->second))
            refused[i] = found->second;
    }
    return refused;
}

// Such inputs go to ffmpeg as copies in the job's folder that say 89a; the rest of their bytes
// are as they were. 0, or -1 when a copy cannot be made.
int HandOverGifInputs(const std::map<size_t, CString>& refused, CEncoderPlan& plan, const CUnixChild& child)
{
    int copies = 0;
    for (const auto& input : refused) {
        const std::string name = "input" + std::to_string(++copies) + ".gif";
        if (!CopyWithFfmpegSignature(input.second, child.JobFile(CString::FromUtf8(name.c_str()))))
            return -1;
        plan.m_arguments[input.first] = child.UnixJobFile(name.c_str());
    }
    return 0;
}

// Reports the run to the converter's window from what ffmpeg writes: start once the input is
// known, then each progress block as it comes (at least every 250 ms, so that an answer asking
// to stop comes soon), and at the end the whole length done.
class CEncoderRun {
public:
    CEncoderRun(const CEncoderPlan& plan, CUnixChild& child, CCallbackWindow& window)
        : m_plan(plan), m_child(child), m_messenger(window, plan.m_context)
    {
    }

    void Poll()
    {
        if (m_stopping)
            return;
        if (m_messenger.IsWindowGone()) {
            m_child.RequestStop();
            m_stopping = true;
            return;
        }
        // The input's length is in the log before the first progress block.
        if (m_inputDuration < 0 && !m_progressSeen)
            m_inputDuration = ParseInputDuration(m_child.ReadJobFile(L"stderr"));
        const std::string more = m_child.ReadJobFile(L"progress", m_progressRead);
        m_progressRead += static_cast<long>(more.size());
        const std::vector<CFfmpegProgress> blocks = m_progress.Take(more);
        m_progressSeen = m_progressSeen || !blocks.empty();
        m_record.m_duration = ExpectedOutputDuration(m_inputDuration, m_plan.m_startUs, m_plan.m_limitUs);
        if (!m_started && (m_inputDuration >= 0 || m_progressSeen)) {
            m_messenger.Send(ENCODER_MESSAGE_START, m_record);
            m_started = true;
        }
        if (!m_started || m_stopping)
            return;
        for (const CFfmpegProgress& block : blocks) {
            Take(block);
            SendProgress();
            if (m_stopping)
                return;
        }
        if (blocks.empty() && GetTickCount() - m_lastSent >= kProgressPeriod)
            SendProgress();
    }

    bool IsStopping() const { return m_stopping; }
    int64_t FramesWritten() const { return m_record.m_frames; }

    // Said only of a run whose outputs are whole: the converter takes nothing else for done.
    // False when the converter's window did not take it.
    bool Finish()
    {
        if (!m_started)
            m_messenger.Send(ENCODER_MESSAGE_START, m_record);
        // ffmpeg's last time is that of the last packet; the output is whole now.
        m_record.m_time = std::max(m_record.m_time, m_record.m_duration);
        m_messenger.Send(ENCODER_MESSAGE_PROGRESS, m_record);
        return m_messenger.SendUntilTaken(ENCODER_MESSAGE_FINISH, m_record);
    }

private:
    void Take(const CFfmpegProgress& block)
    {
        m_record.m_frames = block.m_frame;
        m_record.m_time = block.m_timeUs;
        m_record.m_size = block.m_size;
    }

    void SendProgress()
    {
        m_lastSent = GetTickCount();
        if (m_messenger.Send(ENCODER_MESSAGE_PROGRESS, m_record) == ENCODER_ANSWER_STOP) {
            m_child.RequestStop();
            m_stopping = true;
        }
    }

    const CEncoderPlan& m_plan;
    CUnixChild& m_child;
    const CProgressMessenger m_messenger;
    CEncoderProgress m_record{};
    int64_t m_inputDuration = -1;
    long m_progressRead = 0;     // bytes of the progress file read so far
    CFfmpegProgressReader m_progress;
    bool m_progressSeen = false;
    bool m_started = false;
    bool m_stopping = false;
    DWORD m_lastSent = 0;
};

bool WritesVideo(const CEncoderPlan& plan)
{
    return std::find(plan.m_arguments.begin(), plan.m_arguments.end(), "-vn") == plan.m_arguments.end();
}

// How a run that ffmpeg ended by itself went: its exit code, or why its output is no video.
int RunExitCode(const CUnixChild& child, const CEncoderPlan& plan, int64_t frames)
{
    const std::string log = child.ReadJobFile(L"stderr");
    if (child.GetExitCode() != 0)
        return FailureExitCode(log, FfmpegInputs(plan.m_arguments), plan.m_unixOutputs);
    const int unwritten = UnwrittenOutputExitCode(log, plan.m_unixOutputs);
    if (unwritten != ENCODER_EXIT_DONE)
        return unwritten;
    if (!OutputsComplete(plan.m_outputs))
        return ENCODER_EXIT_FAILED;
    // ffmpeg ends well with not one frame when it could read none; from a later start on, the
    // input may simply have ended before it.
    if (frames <= 0 && WritesVideo(plan))
        return plan.m_startUs > 0 ? ENCODER_EXIT_FAILED : ENCODER_EXIT_SOURCE_UNREADABLE;
    return ENCODER_EXIT_DONE;
}

// A Theora video repeats the last frame of its GIF as empty packets, which ffmpeg loses at the
// end of an Ogg file: they are put back, so that the last frame keeps its delay. Done, or failed
// when a write went wrong and the file could not be brought back whole.
int MendOggVideoEnd(const CEncoderPlan& plan)
{
    if (plan.m_oggVideoFrames <= 0)
        return ENCODER_EXIT_DONE;
    FILE* file = _wfopen(plan.m_outputs.front(), L"r+b");
    const OggVideoEnd end = file ? EndOggVideoAfter(file, plan.m_oggVideoFrames) : OggVideoEnd::AS_IT_WAS;
    if (file)
        std::fclose(file);
    if (end == OggVideoEnd::DAMAGED) {
        Report(L"the Ogg video's end could not be written, nor the file brought back");
        return ENCODER_EXIT_FAILED;
    }
    if (end == OggVideoEnd::AS_IT_WAS)
        Report(L"the Ogg video's last frame could not be given its whole length");
    return ENCODER_EXIT_DONE;
}

} // namespace

int wmain(int count, wchar_t** args)
{
    CRunTimes times("Tollwick");
    CEncoderPlan plan;
    std::map<std::string, CString> windowsPaths;
    const UnixPathMapper mapPath = [&windowsPaths](const CString& path, std::string& unixPath) {
        if (!CUnixChild::ToUnixPath(path, unixPath))
            return false;
        windowsPaths[unixPath] = path;
        return true;
    };
    if (PlanEncoderRun(std::vector<CString>(args + std::min(count, 1), args + count), mapPath, PresetFile,
                       ReadInputTiming, plan) != 0) {
        Report(plan.m_error);
        return ENCODER_EXIT_FAILED;
    }
    const std::map<size_t, CString> refused = RefusedGifInputs(plan, windowsPaths);
    CUnixChild child;
    if (child.Create() != 0) {
        Report(child.GetError());
        return ENCODER_EXIT_CANNOT_RUN;
    }
    if (HandOverGifInputs(refused, plan, child) != 0) {
        Report(L"cannot copy the input for ffmpeg");
        return ENCODER_EXIT_FAILED;
    }
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-progress",
                                     child.UnixJobFile("progress"), "-stats_period", "0.1"};
    argv.insert(argv.end(), plan.m_arguments.begin(), plan.m_arguments.end());
    const std::vector<FILETIME> before = WriteTimes(plan.m_outputs);
    times.SetRole(plan.m_callbackWindow ? "encode" : "grab");
    times.Mark("ffmpeg-start");
    if (child.Start(argv, plan.m_unixOutputs) != 0) {
        Report(child.GetError());
        return ENCODER_EXIT_CANNOT_RUN;
    }

    // The window's user32 loads while ffmpeg starts.
    CCallbackWindow window(reinterpret_cast<HWND>(static_cast<intptr_t>(plan.m_callbackWindow)));
    CEncoderRun run(plan, child, window);
    while (!child.IsDone()) {
        run.Poll();
        child.WaitDone(kPollPeriod);
    }
    times.Mark("ffmpeg-end");
    run.Poll();  // the last progress block
    const int exitCode = run.IsStopping() ? ENCODER_EXIT_STOPPED : RunExitCode(child, plan, run.FramesWritten());
    if (exitCode != ENCODER_EXIT_DONE) {
        RemoveOutputs(plan.m_outputs, before);
        if (exitCode != ENCODER_EXIT_STOPPED)
            ReportFailure(child);
        return exitCode;
    }
    if (MendOggVideoEnd(plan) != ENCODER_EXIT_DONE) {
        RemoveOutputs(plan.m_outputs, before);
        return ENCODER_EXIT_FAILED;
    }
    // Output that nobody took is no one's: it goes, as that of a stopped run does.
    times.Mark("report");
    const bool taken = run.Finish();
    times.Mark("reported");
    if (!taken) {
        RemoveOutputs(plan.m_outputs, before);
        return ENCODER_EXIT_STOPPED;
    }
    return ENCODER_EXIT_DONE;
}
