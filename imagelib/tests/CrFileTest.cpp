/*
 * Tests three file objects. CrMemFile is covered for growth steps, reads cut to whole items, seek
 * clamping, lines, single bytes, the case with no buffer, failed growth, and buffers owned by the
 * caller or detached to them. CrIOFile is tested on a temporary file and on a stream the caller
 * keeps open. CrHandleFile is tested when reading, and when the file changes on disk while it is
 * open. ExpectNothingOpen holds the answers that both stream classes must give with nothing open.
 */
#include "CrHandleFile.h"
#include "CrIOFile.h"
#include "CrMemFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

TEST(CrMemFile, GrowsInSteps)
{
    CrMemFile file;
    ASSERT_TRUE(file.Open());
    // A second Open fails because a block is already held.
    EXPECT_FALSE(file.Open());
    // The one byte Open allocates is not counted as capacity.
    EXPECT_EQ(0, file.GetCapacity());
    EXPECT_EQ(0, file.Size());
    uint8_t bytes[100];
    for (int i = 0; i < 100; i++)
        bytes[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(1u, file.Write(bytes, 100, 1));
    // 100 bytes round up to one 64 KiB step.
    EXPECT_EQ(65536, file.GetCapacity());
    EXPECT_EQ(100, file.Size());
    ASSERT_TRUE(file.Seek(65500, 0));
    EXPECT_EQ(50u, file.Write(bytes, 1, 50));
    // The write ends at 65500 + 50 = 65550, which is past the first step, so capacity rounds to
    // two steps.
    EXPECT_EQ(131072, file.GetCapacity());
    EXPECT_EQ(65550, file.Size());
    // The bytes skipped by the seek read back as zeros.
    ASSERT_TRUE(file.Seek(100, 0));
    // Byte 100 lies in the gap between the old end and 65500, which the write filled with zeros.
    EXPECT_EQ(0, file.GetC());
    ASSERT_TRUE(file.Seek(0, 0));
    uint8_t back[100];
    EXPECT_EQ(100u, file.Read(back, 1, 100));
    EXPECT_EQ(0, memcmp(bytes, back, 100));
}

TEST(CrMemFile, ReadCutsToWholeItems)
{
    const uint8_t data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    CrMemFile file(const_cast<uint8_t*>(data), sizeof(data));
    ASSERT_TRUE(file.Seek(4, 0));
    uint8_t out[8] = {};
    // From position 4, six bytes are left. Items of 4 give one whole item, yet all six bytes are
    // copied and the position reaches 10.
    EXPECT_EQ(1u, file.Read(out, 4, 2));
    EXPECT_EQ(0, memcmp(data + 4, out, 6));
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(10, file.Tell());
    EXPECT_EQ(0u, file.Read(out, 1, 1));
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(0u, file.Read(nullptr, 1, 1));
    ASSERT_TRUE(file.Seek(0, 0));
    EXPECT_FALSE(file.Eof());
    // An item size of zero reads nothing, which also keeps Read from dividing by it.
    EXPECT_EQ(0u, file.Read(out, 0, 5));
}

TEST(CrMemFile, SeekRules)
{
    uint8_t data[10] = {};
    CrMemFile file(data, sizeof(data));
    struct Case { int32_t offset, origin; bool ok; int32_t position; };
    // Each case traces a clamp: -10 from the start becomes 0, and -20 from position 7 becomes 0.
    // Five past the end of 10 gives 15. Origins 3 and -1 fail and leave 15 in place.
    const Case cases[] = {
        {-10, 0, true, 0}, {4, 0, true, 4}, {3, 1, true, 7}, {-20, 1, true, 0},
        {-2, 2, true, 8}, {5, 2, true, 15}, {0, 3, false, 15}, {0, -1, false, 15},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.ok, file.Seek(c.offset, c.origin)) << c.offset << "," << c.origin;
        EXPECT_EQ(c.position, file.Tell());
    }
    // Position 15 against size 10 is what Error reports as 1.
    EXPECT_EQ(1, file.Error()); // past the data
    ASSERT_TRUE(file.Seek(0, 2));
    EXPECT_EQ(0, file.Error());
    EXPECT_EQ(-1, file.GetC());
    EXPECT_TRUE(file.Eof());
}

TEST(CrMemFile, GetSStopsAfterNewlineAndReportsTheEnd)
{
    uint8_t data[5] = {'a', 'b', '\n', 'c', 'd'};
    CrMemFile file(data, sizeof(data));
    char line[10];
    ASSERT_EQ(line, file.GetS(line, 10));
    EXPECT_STREQ("ab\n", line);
    // When the data ends before a newline, the test expects null while the line still holds what
    // was read.
    EXPECT_EQ(nullptr, file.GetS(line, 10));
    EXPECT_STREQ("cd", line);
    EXPECT_TRUE(file.Eof());

    CrMemFile shortRead(data, sizeof(data));
    // A count of 2 leaves room for one character and the terminator.
    ASSERT_EQ(line, shortRead.GetS(line, 2));
    EXPECT_STREQ("a", line);
    EXPECT_EQ(nullptr, shortRead.GetS(line, 0));
    EXPECT_EQ(0, shortRead.Scanf("%d", line));
}

TEST(CrMemFile, PutCAndGetC)
{
    CrMemFile file;
    EXPECT_FALSE(file.PutC('x')); // no buffer before Open
    ASSERT_TRUE(file.Open());
    EXPECT_TRUE(file.PutC('x'));
    EXPECT_TRUE(file.PutC('y'));
    // Even two bytes take a whole grow step.
    EXPECT_EQ(65536, file.GetCapacity());
    EXPECT_EQ(2, file.Size());
    ASSERT_TRUE(file.Seek(0, 0));
    EXPECT_EQ('x', file.GetC());
    EXPECT_EQ('y', file.GetC());
    EXPECT_EQ(-1, file.GetC());
    EXPECT_TRUE(file.Eof());
    EXPECT_TRUE(file.PutC('z'));
    // Writing clears the end flag that the failed GetC set.
    EXPECT_FALSE(file.Eof());
    EXPECT_TRUE(file.Flush());
}

TEST(CrMemFile, WithoutBuffer)
{
    CrMemFile file;
    char line[4];
    uint8_t byte = 0;
    EXPECT_EQ(-1, file.Tell());
    EXPECT_EQ(-1, file.Size());
    EXPECT_EQ(-1, file.Error());
    EXPECT_TRUE(file.Eof());
    EXPECT_FALSE(file.Flush());
    EXPECT_FALSE(file.Seek(0, 0));
    EXPECT_EQ(-1, file.GetC());
    EXPECT_EQ(nullptr, file.GetS(line, 4));
    EXPECT_EQ(0u, file.Write(&byte, 1, 1));
    EXPECT_EQ(0u, file.Read(&byte, 1, 1));
    EXPECT_TRUE(file.Close());
}

TEST(CrMemFile, FailedGrowthKeepsCapacityAndWritesNothing)
{
    CrMemFile file;
    ASSERT_TRUE(file.Open());
    const uint8_t bytes[64] = {7};
    ASSERT_EQ(1u, file.Write(bytes, 10, 1));
    ASSERT_TRUE(file.Seek(INT32_MAX - 16, 0));
    EXPECT_EQ(0u, file.Write(bytes, 1, 64));
    // At INT32_MAX - 16, one byte already needs a rounded capacity of 0x80000000, beyond
    // INT32_MAX, so the first PutC fails either way.
    EXPECT_FALSE(file.PutC(1) && file.Seek(INT32_MAX, 0) && file.PutC(1));
    EXPECT_EQ(65536, file.GetCapacity());
    EXPECT_EQ(10, file.Size());
    // Item size × count beyond 32 bits is refused, not wrapped.
    ASSERT_TRUE(file.Seek(0, 0));
    // 0x10000 × 0x10001 is 0x100010000, past 32 bits. Computed in 64 bits it asks for far too much
    // and is refused.
    EXPECT_EQ(0u, file.Write(bytes, 0x10000, 0x10001));
    EXPECT_EQ(65536, file.GetCapacity());
}

TEST(CrMemFile, CallersBufferIsNeverReallocated)
{
    uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint8_t patch[6] = {9, 9, 9, 9, 9, 9};
    {
        CrMemFile file(data, sizeof(data));
        EXPECT_EQ(1u, file.Write(patch, 4, 1));
        // Position 4 plus 6 bytes would need 10, and a caller's 8-byte buffer cannot grow.
        EXPECT_EQ(0u, file.Write(patch, 6, 1)); // would need 10 bytes
        // At the end of 8 bytes, one more byte would need a capacity of 9.
        EXPECT_FALSE(file.Seek(0, 2) && file.PutC(0));
        EXPECT_EQ(8, file.GetCapacity());
        EXPECT_EQ(data, file.GetBuffer(false));
    } // and never freed
    const uint8_t expected[8] = {9, 9, 9, 9, 5, 6, 7, 8};
    EXPECT_EQ(0, memcmp(expected, data, 8));
}

TEST(CrMemFile, DetachedBufferBelongsToTheCaller)
{
    uint8_t* buffer = nullptr;
    {
        CrMemFile file;
        ASSERT_TRUE(file.Open());
        ASSERT_EQ(3u, file.Write("abc", 1, 3));
        // Detaching clears ownership, so closing the object leaves the block alive and the test
        // frees it.
        buffer = file.GetBuffer(true);
    }
    EXPECT_EQ(0, memcmp("abc", buffer, 3));
    free(buffer);
}

class CrIOFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The file is named after the running test, so each test gets its own file, and TearDown
        // removes it.
        m_path = std::filesystem::temp_directory_path() /
                 (std::string("crfile_") + testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin");
    }
    void TearDown() override { std::filesystem::remove(m_path); }
    std::filesystem::path m_path;
};

TEST_F(CrIOFileTest, OpenedFileIsClosedByTheObject)
{
    {
        CrIOFile file;
        ASSERT_TRUE(file.Open(m_path.wstring().c_str(), L"wb"));
        // Two items of 4 write "hello\nx". With '!' added, that makes 9 bytes.
        EXPECT_EQ(2u, file.Write("hello\nxy", 4, 2));
        EXPECT_TRUE(file.PutC('!'));
        EXPECT_TRUE(file.Flush());
        EXPECT_EQ(9, file.Size());
        EXPECT_EQ(9, file.Tell());
    }
    CrIOFile file;
    ASSERT_TRUE(file.Open(m_path.wstring().c_str(), L"rb"));
    ASSERT_TRUE(file.Seek(2, 0));
    EXPECT_EQ(9, file.Size());
    EXPECT_EQ(2, file.Tell()); // the position is kept
    char line[16];
    ASSERT_NE(nullptr, file.GetS(line, 16));
    EXPECT_STREQ("llo\n", line);
    EXPECT_EQ('x', file.GetC());
    // One before the end is the last byte written, '!'.
    ASSERT_TRUE(file.Seek(-1, 2));
    EXPECT_EQ('!', file.GetC());
    EXPECT_EQ(-1, file.GetC());
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(0, file.Error());
    EXPECT_TRUE(file.Close());
    // An empty path does not open.
    EXPECT_FALSE(file.Open(L"", L"rb"));
}

TEST_F(CrIOFileTest, CallersStreamStaysOpen)
{
    FILE* stream = fopen(m_path.string().c_str(), "w+b");
    ASSERT_NE(nullptr, stream);
    {
        // A stream passed in is not closed when the object goes away; the fseek below relies on
        // it.
        CrIOFile file(stream);
        EXPECT_TRUE(file.PutC('a'));
    }
    EXPECT_EQ(0, fseek(stream, 0, SEEK_SET)); // still usable
    EXPECT_EQ('a', fgetc(stream));
    rewind(stream);
    fputs("42", stream);
    rewind(stream);
    {
        CrIOFile file(stream);
        int value = 0;
        EXPECT_EQ(1, file.Scanf("%d", &value));
        EXPECT_EQ(42, value);
        EXPECT_TRUE(file.Close());
        // Close lets go of the stream, but the stream itself stays open: fclose below succeeds.
        EXPECT_EQ(nullptr, file.GetStream());
    }
    EXPECT_EQ(0, fclose(stream));
}

namespace {

// What every operation answers on a file object with nothing open.
void ExpectNothingOpen(CrFile& file, int32_t scanfAnswer)
{
    char line[4];
    uint8_t byte = 0;
    EXPECT_EQ(0u, file.Read(&byte, 1, 1));
    EXPECT_EQ(0u, file.Write(&byte, 1, 1));
    EXPECT_FALSE(file.Seek(0, 0));
    EXPECT_EQ(0, file.Tell());
    EXPECT_EQ(-1, file.Size());
    EXPECT_FALSE(file.Flush());
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(-1, file.Error());
    EXPECT_FALSE(file.PutC(1));
    EXPECT_EQ(-1, file.GetC());
    EXPECT_EQ(nullptr, file.GetS(line, 4));
    EXPECT_EQ(scanfAnswer, file.Scanf("%d", line));
    EXPECT_TRUE(file.Close());
}

} // namespace

TEST(CrIOFile, WithoutStream)
{
    CrIOFile file;
    ExpectNothingOpen(file, -1);
}

namespace {

// Pass std::ios::app to add to the file instead of replacing it.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes, std::ios::openmode mode = std::ios::trunc)
{
    std::ofstream out(path, std::ios::binary | std::ios::out | mode);
    out << bytes;
}

} // namespace

using CrHandleFileTest = CrIOFileTest;

TEST_F(CrHandleFileTest, ReadsWhatTheFileHoldsAndKnowsItsEnd)
{
    WriteBytes(m_path, "01234567ab\ncdefg");
    CrHandleFile file;
    ASSERT_TRUE(file.OpenForReading(m_path.wstring().c_str()));
    EXPECT_EQ(16, file.Size());
    char buf[32] = {};
    EXPECT_EQ(2u, file.Read(buf, 4, 2));
    EXPECT_EQ(0, std::memcmp(buf, "01234567", 8));
    EXPECT_FALSE(file.Eof());
    EXPECT_EQ(8, file.Tell());
    // Eight bytes are left: two whole items of four out of the five asked, and the end.
    EXPECT_EQ(2u, file.Read(buf, 4, 5));
    EXPECT_EQ(0, std::memcmp(buf, "ab\ncdefg", 8));
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(-1, file.GetC());
    // Four from the end of 16 is position 12, which holds 'd'. The next Seek, 5 back from 13,
    // lands on 8, at "ab\n".
    ASSERT_TRUE(file.Seek(-4, 2));
    EXPECT_FALSE(file.Eof());
    EXPECT_EQ('d', file.GetC());
    ASSERT_TRUE(file.Seek(-5, 1));
    char line[16];
    ASSERT_NE(nullptr, file.GetS(line, 16));
    EXPECT_STREQ("ab\n", line);
    EXPECT_EQ(nullptr, file.GetS(line, 16)); // the end comes before a newline
    EXPECT_STREQ("cdefg", line);
    // Unlike a memory file, a target before the start fails instead of being clamped.
    EXPECT_FALSE(file.Seek(-1, 0));
    EXPECT_FALSE(file.Seek(0, 3));
    EXPECT_EQ(0, file.Error());
    EXPECT_TRUE(file.Flush());
    // Open for reading only.
    EXPECT_EQ(0u, file.Write("x", 1, 1));
    EXPECT_FALSE(file.PutC('x'));
    // Formatted reading gives 0 here, where CrIOFile without a stream gives -1.
    EXPECT_EQ(0, file.Scanf("%d", buf));
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.OpenForReading((m_path.wstring() + L".missing").c_str()));
}

TEST_F(CrHandleFileTest, AFileChangedWhileOpenIsReadAsItIsNow)
{
    struct Case {
        const char* name;
        uint32_t first;            // bytes asked for before the change
        std::string rewrite;       // then written over the file (or added to it)
        std::ios::openmode mode;
        std::string rest;          // what the reader finds after that
    };
    // Each case traces the position against the new contents. After reading all 6 bytes, the
    // appended "6789" is read. After reading 4 bytes, a rewrite to "01234" leaves only "4". An
    // emptied file leaves nothing.
    const Case cases[] = {
        {"grown after its end was met", 16, "6789", std::ios::app, "6789"},
        {"cut short", 4, "01234", std::ios::trunc, "4"},
        {"emptied", 4, "", std::ios::trunc, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(m_path, "012345");
        CrHandleFile file;
        ASSERT_TRUE(file.OpenForReading(m_path.wstring().c_str()));
        char buf[16] = {};
        // Asking for 16 bytes of a 6-byte file yields 6.
        ASSERT_EQ(std::min(c.first, 6u), file.Read(buf, 1, c.first));
        WriteBytes(m_path, c.rewrite, c.mode);
        const uint32_t got = file.Read(buf, 1, sizeof buf);
        EXPECT_EQ(std::string(buf, got), c.rest);
        EXPECT_TRUE(file.Eof());
        file.Close();
    }
}

TEST(CrHandleFile, WithoutFile)
{
    CrHandleFile file;
    EXPECT_FALSE(file.IsOpen());
    ExpectNothingOpen(file, 0);
    // A null path opens nothing.
    EXPECT_FALSE(file.OpenForReading(nullptr));
}
