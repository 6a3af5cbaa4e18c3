// How a job's states and progress become the Set calls of its row, in their order and units.
#include <gtest/gtest.h>

#include "ConvertItem.h"
#include "JobStates.h"
#include "TalvenaTestSupport.h"

namespace {

struct StatusCase {
    int state;
    std::vector<std::string> calls;
};

TEST(JobStatusSink, EachStateMakesItsCallsInOrder)
{
    // The same item serves every case below, so each case changes only its state and keeps these
    // values.
    CConvertItem item;
    // The named-output case expects only the file name part of this path, parentheses kept.
    item.m_outputPath = L"C:\\videos\\clip (1).mp4";
    item.m_outputSize = 4096;
    item.m_progress.m_time = 2500000;
    // An empty list means the state must make no call at all. State 77 checks that an unknown
    // state is ignored. A completed row passes -1 first and then the item's output size and
    // progress time; canceled and failed rows pass -1 -1.
    const StatusCase cases[] = {
        {JOB_STARTED, {"output ", "image 0"}},
        {JOB_PREPARING, {"image 0", "colour 33023", "status Preparing..."}},
        {JOB_OUTPUT_NAMED, {"output clip (1).mp4"}},
        {JOB_CONVERTING, {"image 0", "colour 16752640", "status Converting..."}},
        {JOB_OUTPUT_WRITTEN, {}},
        {JOB_COMPLETED, {"sizes -1 4096", "times -1 2500000", "image 1", "status Completed."}},
        {JOB_CANCELED, {"sizes -1 -1", "times -1 -1", "image 4", "status Canceled."}},
        {JOB_SKIPPED_EXISTS, {"image 2", "status Canceled: file already exists."}},
        // A failed row, like a canceled one, shows nothing of the partial output that went.
        {JOB_SOURCE_MISSING, {"sizes -1 -1", "times -1 -1", "image 3", "status Failed: source file not exists."}},
        {JOB_ENCODE_FAILED,
         {"sizes -1 -1", "times -1 -1", "image 3", "status Failed: can't convert to the specified format."}},
        {JOB_DISK_FULL, {"sizes -1 -1", "times -1 -1", "image 3", "status Failed: the output disk is full."}},
        {77, {}},
    };
    for (const StatusCase& c : cases) {
        // A failure message names the state number of the case that failed.
        SCOPED_TRACE(c.state);
        // A fresh sink per case, so m_calls holds only the calls of this state.
        RecordingSink sink;
        item.SetState(c.state);
        // The qualified name runs the base class's OnStatus itself, not any override in
        // RecordingSink.
        sink.CJobStatusSink::OnStatus(&item);
        EXPECT_EQ(c.calls, sink.m_calls);
    }
}

TEST(JobStatusSink, ProgressHandsOnMicrosecondsAndBytes)
{
    CConvertItem item;
    item.m_inputInfo.m_size = 7814;
    item.m_progress.m_duration = 2000000;  // the run will last 2 s
    item.m_progress.m_time = 500000;       // 0.5 s written so far
    item.m_progress.m_size = 1234;
    RecordingSink sink;
    sink.CJobStatusSink::OnProgress(&item);
    // The order of arguments differs between calls: progress gives time then duration, times gives
    // duration then time, and sizes gives the input size then the size written so far. All values
    // pass through unscaled.
    EXPECT_EQ((std::vector<std::string>{"progress 500000 2000000", "times 2000000 500000", "sizes 7814 1234"}),
              sink.m_calls);
}

TEST(JobStatusSink, NoItemNoCalls)
{
    RecordingSink sink;
    // A null item makes neither method call anything.
    sink.CJobStatusSink::OnStatus(nullptr);
    sink.CJobStatusSink::OnProgress(nullptr);
    EXPECT_TRUE(sink.m_calls.empty());
}

} // namespace
