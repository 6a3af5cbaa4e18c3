#pragma once
// A conversion item as a row of the job list shows it: thumbnails of source and output and the
// ready-made texts beside them.
#include <atomic>
#include <mutex>

#include "ConvertItem.h"
#include "CrImage.h"

class CConvertListItem : public CConvertItem {
public:
    enum Text { TEXT_SIZE, TEXT_DURATION, TEXT_FRAMES, TEXT_RESOLUTION, TEXT_COUNT };

    // Also drops the output thumbnail and texts; the source's stay.
    void Reset(int resetSettings) override;
    // Reads the GIF for its texts and thumbnail; -1 when it is missing or no GIF, and then
    // the source failure tells which.
    int SetSource(const CString& path) override;
    // The same, cut short (-1, as for no source) once the word is not 0 (a reading stopped).
    int SetSource(const CString& path, const std::atomic<int>* stop);
    // After a completed conversion also the output's thumbnail (grabbed once) and texts.
    int Finish() override;

    int MakeOutputThumbnail(CStopFlag* stop);
    int OutputThumbnailTimeMs() const override;
    // Also the output's resolution text, which the thumbnail's coming completes.
    void SetOutputThumbnail(CrImage& thumbnail) override;

    // The conversion thread writes thumbnails and texts while the window may be drawing them:
    // both sides hold this lock.
    std::unique_lock<std::mutex> LockDisplay() const { return std::unique_lock<std::mutex>(m_displayLock); }
    // Copies, for drawing and tests.
    CString GetSourceText(Text which) const;
    CString GetOutputText(Text which) const;
    void SetOutputText(Text which, const CString& text);

    CrImage m_sourceThumbnail;
    CrImage m_outputThumbnail;
    // The job state that says why the file is no source (missing, not supported); 0 for a GIF.
    int m_sourceFailure = 0;
    // A GIF the image library refused only for the memory it needs: the library's words, which
    // the row shows after "Failed: " in place of the state's text. Empty otherwise.
    CString m_sourceProblem;

private:
    // "<w>x<h>" of the output: its video stream's size, else the thumbnail's; none without a
    // thumbnail. Under the display lock.
    void SetOutputResolutionText();

    CString m_sourceTexts[TEXT_COUNT];
    CString m_outputTexts[TEXT_COUNT];
    mutable std::mutex m_displayLock;
};

// The picture fitted into the thumbnail box of the settings: shrunk in proportion when it is
// larger, else copied. False when the picture cannot be had at 24 bits.
bool FitIntoThumbnailBox(CrImage& picture, CrImage& thumbnail);
// The frame of the video at the time (ms), fitted into the thumbnail box; 0, or -1 when it
// cannot be grabbed or read.
int GrabThumbnail(const CString& video, int timeMs, CStopFlag* stop, CrImage& thumbnail);
// "<n> KB" with digit grouping.
CString FormatKilobytes(int64_t bytes);
