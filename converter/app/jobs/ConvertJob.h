#pragma once
// One conversion: a GIF becomes a video in the item's chosen format. The job settles the
// output path (asking the user when the file exists), has the encoder write a temporary
// "[Converting] " file, puts it in place of the output when it is complete and reports every
// step as a state.
#include <windows.h>

#include <future>
#include <memory>
#include <mutex>

#include "EncodeTask.h"
#include "OutputResolver.h"

class CConvertItem;
class CJobStatusSink;
class CLateThumbnails;
class CSourceProbeAhead;
class CThumbnailGrab;

class CConvertJob : public CEncodeTask, public IEncoderSink {
public:
    // The owner's window receives the encoder's messages. An existing output is asked about
    // through `prompt`; with none, nobody is there to ask and the output is left alone (the job
    // is skipped, as when a prompt cannot be shown). A source described ahead is taken
    // from `ahead` when it was made for this item; otherwise the job probes the source itself.
    // With `late`, the job ends once its output is checked and hands the output thumbnail's
    // grab over to it; without, the job waits for the thumbnail too.
    CConvertJob(CConvertItem* item, CJobStatusSink* sink, HWND owner, CStopFlag* stop,
                IFileExistsPrompt* prompt = nullptr, CSourceProbeAhead* ahead = nullptr,
                CLateThumbnails* late = nullptr);
    ~CConvertJob() override;

    // States 1, then Convert's, then 100 (done) or 120 (stopped). Returns Convert's result.
    virtual int Execute();
    // 0 done, 1 skipped or stopped, -1 failed.
    virtual int Convert();
    // The encoder options from the item's preset for a run into the temporary path; 0 or -1.
    virtual int PrepareOptions(const CString& temporaryPath);

    // The decision for the output path under the policy (see ResolveOutputPath).
    int ResolveOutputName(CString& path, int policy);
    // The state with the row's words for it; none: the state's own text.
    void SetState(int state, const CString& text = CString());

    int OnStart(const CEncoderProgress& progress) override;
    int OnProgress(const CEncoderProgress& progress) override;
    // Once the encoder has said its output is whole, the output's check begins, while the
    // encoder is still ending.
    int OnFinish() override;

private:
    // The output's probe and (for a job that waits for it) its thumbnail's grab, each a sibling
    // run of its own, side by side.
    void StartOutputCheck();
    // 0 when the encoder's output holds the whole video (see HoldsWholeVideo), else -1; waits for
    // the check when it was started. With `wanted` false its results are let go.
    int EndOutputCheck(bool wanted);
    // The grab of the output's thumbnail, from the output in its place, to the late thumbnails
    // (when the job has them).
    void HandThumbnailOver();
    int ReplaceOutput(const CString& temporaryPath);
    // The source's description, made ahead or by a probe now; 0 or -1.
    int DescribeSource();
    // 0 when the encoder and the probe are where they are looked for, else state 148 naming the
    // first one missing and -1.
    int CheckPrograms();

    CConvertItem* m_item;
    CJobStatusSink* m_statusSink;
    HWND m_owner;
    CStopFlag* m_stop;
    IFileExistsPrompt* m_prompt;
    CSourceProbeAhead* m_ahead;
    CLateThumbnails* m_late;
    CString m_completedText;  // the row's words once done, when the source ends early
    // The output being checked (the temporary file) and the check's runs, started on either
    // thread: under the lock.
    std::mutex m_checkLock;
    CString m_checkedOutput;
    bool m_checkStarted = false;
    std::future<int> m_outputProbe;
    std::unique_ptr<CThumbnailGrab> m_outputGrab;
};

int RunConvertJob(CConvertItem* item, CJobStatusSink* sink, HWND owner, CStopFlag* stop,
                  IFileExistsPrompt* prompt = nullptr, CSourceProbeAhead* ahead = nullptr,
                  CLateThumbnails* late = nullptr);
