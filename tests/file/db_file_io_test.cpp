#include "file/db_file.h"

#include "folder_fixture.h"
#include "platform/runtime_files.h"
#include "runtime_table_swap.h"

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace {

using FileIo = InTempFolder;

constexpr int64_t fourGiB = int64_t{1} << 32;

TEST_F(FileIo, ReadAndWriteFailures) {
    dwDbFileLink file;
    char buffer[16];
    int32_t count = 99;
    EXPECT_FALSE(file.Read(buffer, 16, &count));
    EXPECT_EQ(shownText(file.Message()), "Read: file not open");
    EXPECT_EQ(count, 0) << "count is reset first";
    EXPECT_FALSE(file.Write("abc", 3));
    EXPECT_EQ(shownText(file.Message()), "Write: file not open");

    writeWholeFile(folder / "five.txt", "12345");
    ASSERT_TRUE(file.Open("five.txt", dwOpenReadWrite, dwOpenAtPosition));
    EXPECT_FALSE(file.Read(buffer, 0, &count));
    EXPECT_EQ(shownText(file.Message()), "Read: NULL data 0");
    EXPECT_FALSE(file.Read(buffer, -4, &count));
    EXPECT_EQ(shownText(file.Message()), "Read: NULL data -4");
    EXPECT_FALSE(file.Write(nullptr, 3));
    EXPECT_EQ(shownText(file.Message()), "Write: NULL data 3");
    EXPECT_FALSE(file.Write("x", 0));
    EXPECT_EQ(shownText(file.Message()), "Write: NULL data 0");
    EXPECT_FALSE(file.Write("x", -2));
    EXPECT_EQ(shownText(file.Message()), "Write: NULL data -2");
    EXPECT_EQ(file.BytesWritten(), 0);
}

// A file object that has already counted nearly 2 GiB of writes.
class LongWrittenFile : public dwDbFileLink {
  public:
    LongWrittenFile() { bytesWritten = INT32_MAX - 1; }
};

TEST_F(FileIo, BytesWrittenWrapsAsA32BitSum) {
    LongWrittenFile file;
    ASSERT_TRUE(file.Create("w.txt", dwCreateKeepOpen));
    EXPECT_TRUE(file.WriteString("abcd"));
    EXPECT_EQ(file.BytesWritten(), INT32_MIN + 2);
}

TEST_F(FileIo, ReadUpToTheEndThenCountZero) {
    writeWholeFile(folder / "five.txt", "12345");
    dwDbFileLink file;
    ASSERT_TRUE(file.Open("five.txt", dwOpenReadOnly, dwOpenAtPosition));
    char buffer[16] = {};
    int32_t count = -1;
    EXPECT_TRUE(file.Read(buffer, 3, &count));
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(file.Read(buffer, 16, &count));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(file.Read(buffer, 16, &count)) << "end of file is no failure";
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(file.Write("no", 2)) << "read-only";
    EXPECT_EQ(shownText(file.Message()), "Write: failure to write 2 bytes");
}

TEST_F(FileIo, TextWritesAndCounters) {
    dwDbFileLink file;
    ASSERT_TRUE(file.Create("t.txt", dwCreateKeepOpen));
    EXPECT_TRUE(file.WriteText("abc  "));
    EXPECT_TRUE(file.WriteString("abc  "));
    EXPECT_TRUE(file.WriteNl());
    EXPECT_TRUE(file.WriteText("   ")) << "blank: nothing written";
    EXPECT_TRUE(file.WriteString(""));
    EXPECT_EQ(file.BytesWritten(), 10);
    EXPECT_EQ(file.LineEndBytes(), 2u);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(readWholeFile(folder / "t.txt"), "abcabc  \r\n");
}

TEST_F(FileIo, SeekFailuresAndQuietTag) {
    writeWholeFile(folder / "ten.txt", "0123456789");
    dwDbFileLink file;
    ASSERT_TRUE(file.Open("ten.txt", dwOpenReadOnly, dwOpenAtPosition));
    struct Case {
        const char* name;
        int32_t offset;
        int32_t origin;
        int32_t position;
        const char* message;
    };
    const Case cases[] = {
        {"from the start", 4, dwSeekStart, 4, nullptr},
        {"from the current position", 3, dwSeekCurrent, 7, nullptr},
        {"from the end", -1, dwSeekEnd, 9, nullptr},
        {"past the end is allowed", 20, dwSeekStart, 20, nullptr},
        {"negative start", -1, dwSeekStart, -1, "Seek < 0"},
        {"before the start", -100, dwSeekEnd, -1, "Seek failure 22 -100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.message != nullptr) {
            ASSERT_FALSE(file.Read(nullptr, 1, nullptr));
            EXPECT_EQ(file.Seek(c.offset, "quiet", c.origin), -1);
            EXPECT_EQ(shownText(file.Message()), "Read: NULL data 1") << "quiet: area untouched";
        }
        EXPECT_EQ(file.Seek(c.offset, " ", c.origin), c.position);
        if (c.message != nullptr) {
            EXPECT_EQ(shownText(file.Message()), c.message);
        }
    }
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(file.Seek(0, nullptr, dwSeekStart), -1);
    EXPECT_EQ(shownText(file.Message()), "Seek: file not open");
}

TEST_F(FileIo, StatFields) {
    writeWholeFile(folder / "ten.txt", "0123456789");
    dwDbFileLink file;
    EXPECT_EQ(file.StatField(dwStatSize), -1);
    EXPECT_EQ(shownText(file.Message()), "fstat: file not open");
    ASSERT_TRUE(file.Open("ten.txt", dwOpenReadOnly, dwOpenAtPosition));
    EXPECT_EQ(file.StatField(dwStatSize), 10);
    const int64_t now = std::time(nullptr);
    for (int32_t which : {dwStatChangeTime, dwStatModifyTime, dwStatAccessTime}) {
        SCOPED_TRACE(which);
        EXPECT_NEAR(static_cast<double>(file.StatField(which)), static_cast<double>(now), 60);
    }
    ASSERT_FALSE(file.Read(nullptr, 1, nullptr));
    EXPECT_EQ(file.StatField(7), -1);
    EXPECT_EQ(shownText(file.Message()), "Read: NULL data 1 wrong data 7") << "appended";
}

TEST_F(FileIo, SixtyFourBitSeekAndLengthBeyondFourGiB) {
    dwDbFileLink file;
    EXPECT_EQ(file.Seek64(0, 0, nullptr, dwSeekStart), -1);
    EXPECT_EQ(shownText(file.Message()), "Seek64: file not open");
    EXPECT_EQ(file.Length64(), -1);
    EXPECT_EQ(shownText(file.Message()), "filelengthi64: file not open");

    ASSERT_TRUE(file.Create("sparse.dat", dwCreateKeepOpen));
    EXPECT_EQ(file.Seek64(100, 1, nullptr, dwSeekStart), fourGiB + 100);
    ASSERT_TRUE(file.WriteString("x"));
    EXPECT_EQ(file.Length64(), fourGiB + 101);
    EXPECT_EQ(file.Seek64(-1, -1, nullptr, dwSeekEnd), fourGiB + 100) << "-1 as two halves";
    EXPECT_EQ(file.Seek64(0, 0, nullptr, dwSeekCurrent), fourGiB + 100);

    EXPECT_EQ(file.Seek64(0, -1, "quiet", dwSeekStart), -1);
    EXPECT_EQ(shownText(file.Message()), "");
    EXPECT_EQ(file.Seek64(0, -1, nullptr, dwSeekStart), -1);
    EXPECT_EQ(shownText(file.Message()), "Seek64 < 0");
    EXPECT_EQ(file.Seek64(0, -2, nullptr, dwSeekCurrent), -1);
    EXPECT_EQ(shownText(file.Message()), "Seek64 failure 22");

#ifndef _WIN32
    // On Windows the 32-bit seek and status are the system run-time's own,
    // and Wine's give the low 32 bits of the position and the size.
    EXPECT_EQ(file.Seek(0, nullptr, dwSeekEnd), -1) << "past 31 bits";
    EXPECT_EQ(file.StatField(dwStatSize), -1);
    EXPECT_EQ(shownText(file.Message()), "fstat failure");
#endif
}

TEST_F(FileIo, LockAndUnlockGuardBytesAgainstOtherObjects) {
    writeWholeFile(folder / "shared.dat", std::string(64, '.'));
    dwDbFileLink holder;
    dwDbFileLink other;
    ASSERT_TRUE(holder.Open("shared.dat", dwOpenReadWrite, dwOpenAtPosition));
    ASSERT_TRUE(other.Open("shared.dat", dwOpenReadWrite, dwOpenAtPosition));
    auto otherCanLock = [&](int32_t position, int32_t length) {
        EXPECT_EQ(other.Seek(position, nullptr, dwSeekStart), position);
        bool locked = runtimeLocking(other.Descriptor(), runtimeLockNoWait, length) == 0;
        if (locked) {
            EXPECT_TRUE(other.Unlock(nullptr, length));
        }
        return locked;
    };

    ASSERT_EQ(holder.Seek(16, nullptr, dwSeekStart), 16);
    ASSERT_TRUE(holder.Lock(8)) << holder.Message(); // bytes 16 to 23
    EXPECT_FALSE(otherCanLock(20, 1));
    EXPECT_FALSE(otherCanLock(10, 7));
    EXPECT_TRUE(otherCanLock(24, 8));
    EXPECT_TRUE(otherCanLock(0, 16));
    ASSERT_EQ(holder.Seek(16, nullptr, dwSeekStart), 16);
    EXPECT_TRUE(holder.Unlock(nullptr, 8));
    EXPECT_TRUE(otherCanLock(16, 8));

    EXPECT_TRUE(holder.Close());
    EXPECT_FALSE(holder.Lock(1));
    EXPECT_EQ(shownText(holder.Message()), "Lock: file not open");
    EXPECT_FALSE(holder.Unlock("quiet", 1));
    EXPECT_EQ(shownText(holder.Message()), "Lock: file not open");
    EXPECT_FALSE(holder.Unlock(nullptr, 1));
    EXPECT_EQ(shownText(holder.Message()), "Unlock: file not open");
#ifndef _WIN32
    // Windows' run-time takes a negative length as its own (Wine's locks
    // 4 GiB); only the POSIX side's refusal is pinned here.
    EXPECT_FALSE(other.Lock(-1));
    EXPECT_EQ(shownText(other.Message()), "Lock failure 22");
    EXPECT_FALSE(other.Unlock(nullptr, -1));
    EXPECT_EQ(shownText(other.Message()), "Unlock failure 22");
#endif
}

// Entries that are missing from the table leave each operation to the
// platform's own function, except the three that have none.
TEST_F(FileIo, MissingEntriesFallBackToThePlatformFunctions) {
    RuntimeTableSwap swap;
    dwRuntime = dwRuntimeTable{};
    dwDbFileLink file;
    ASSERT_TRUE(file.Create("plain.txt", dwCreateKeepOpen)) << file.Message();
    EXPECT_TRUE(file.WriteString("0123456789"));
    EXPECT_EQ(file.Seek(2, nullptr, dwSeekStart), 2);
    char buffer[4] = {};
    int32_t count = 0;
    EXPECT_TRUE(file.Read(buffer, 3, &count));
    EXPECT_STREQ(buffer, "234");
    EXPECT_EQ(file.StatField(dwStatSize), 10);
    EXPECT_TRUE(file.Flush()) << "nothing to commit with";

    EXPECT_EQ(file.Seek64(5, 0, nullptr, dwSeekStart), 5);
    EXPECT_EQ(file.Seek64(5, 1, nullptr, dwSeekStart), -1) << "only the low half is seen";
    EXPECT_EQ(shownText(file.Message()), "Seek64 went eof");
    EXPECT_EQ(file.Length64(), -1);
    EXPECT_EQ(shownText(file.Message()), "file size64 not available");

    EXPECT_EQ(file.Seek(8, nullptr, dwSeekStart), 8);
    EXPECT_TRUE(file.Lock(4)) << "counted from offset 0";
    dwDbFileLink other;
    ASSERT_TRUE(other.Open("plain.txt", dwOpenReadWrite, dwOpenAtPosition));
    EXPECT_EQ(runtimeLocking(other.Descriptor(), runtimeLockNoWait, 1), -1);
    EXPECT_FALSE(file.Unlock(nullptr, 4));
    EXPECT_EQ(shownText(file.Message()), "lock: NULL data");
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(readWholeFile(folder / "plain.txt"), "0123456789");
}

TEST_F(FileIo, FailedReadsWritesSeeksAndLengthsReportTheirTexts) {
    RuntimeTableSwap swap;
    writeWholeFile(folder / "f.txt", "abc");
    dwDbFileLink file;
    ASSERT_TRUE(file.Open("f.txt", dwOpenReadWrite, dwOpenAtPosition));
    dwRuntime._read = [](int32_t, void*, uint32_t) { return -1; };
    dwRuntime._write = [](int32_t, const void*, uint32_t) { return -1; };
    dwRuntime._filelengthi64 = [](int32_t) { return int64_t{-7}; };
    dwRuntime._lseek = [](int32_t, int32_t offset, int32_t) { return offset - 1; };
    char buffer[8];
    EXPECT_FALSE(file.Read(buffer, 8, nullptr));
    EXPECT_EQ(shownText(file.Message()), "Read: failure to read 8 bytes");
    EXPECT_FALSE(file.Write("abcde", 5));
    EXPECT_EQ(shownText(file.Message()), "Write: failure to write 5 bytes");
    EXPECT_EQ(file.Length64(), -7) << "returned unchanged";
    EXPECT_EQ(shownText(file.Message()), "filelengthi64 failure");
    EXPECT_EQ(file.Seek(2, nullptr, dwSeekStart), -1);
    EXPECT_EQ(shownText(file.Message()), "Seek went eof");
}

} // namespace
