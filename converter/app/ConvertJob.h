#pragma once
// One conversion: a GIF becomes a video in the item's chosen format. The job settles the
// output path (asking the user when the file exists), has the encoder write a temporary
// "[Converting] " file, puts it in place of the output when it is complete and reports every
// step as a state.
#include <windows.h>

#include "EncodeTask.h"
#include "OutputResolver.h"

class CConvertItem;
class CJobStatusSink;
class CSourceProbeAhead;

class CConvertJob : public CEncodeTask, public IEncoderSink {
public:
    // The owner's window receives the encoder's messages and owns the file-exists prompt;
    // without a prompt of the caller's, that dialog asks. A source described ahead is taken
    // from `ahead` when it was made for this item; otherwise the job probes the source itself.
    CConvertJob(CConvertItem* item, CJobStatusSink* sink, HWND owner, CStopFlag* stop,
                IFileExistsPrompt* prompt = nullptr, CSourceProbeAhead* ahead = nullptr);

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
    int OnFinish() override { return 0; }

private:
    // 0 when the encoder's output holds the whole video (see HoldsWholeVideo), else -1.
    int CheckOutput(const CString& path);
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
    CString m_completedText;  // the row's words once done, when the source ends early
};

int RunConvertJob(CConvertItem* item, CJobStatusSink* sink, HWND owner, CStopFlag* stop,
                  IFileExistsPrompt* prompt = nullptr, CSourceProbeAhead* ahead = nullptr);
