#include "file/db_file.h"

#include "folder_fixture.h"
#include "platform/runtime_files.h"
#include "runtime_table_swap.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace {

using FileAccess = InTempFolder;

TEST_F(FileAccess, OpenOfAMissingFileFailsAndCreatesNothing) {
    struct Case {
        uint32_t readOnly;
        uint32_t append;
    };
    for (const Case c : {Case{1, 0}, Case{0, 0}, Case{0, 1}}) {
        SCOPED_TRACE(c.readOnly * 10 + c.append);
        dwDbFileLink file;
        EXPECT_FALSE(file.Open("missing.txt", c.readOnly, c.append));
        EXPECT_EQ(shownText(file.Message()), "Open failure 2: missing.txt");
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.Descriptor(), -1);
        EXPECT_FALSE(fileExists(folder / "missing.txt"));
    }
}

TEST_F(FileAccess, NamesAreNormalisedAndRelativeToTheWorkingFolder) {
    std::filesystem::create_directory(folder / "logs");
    dwDbFileLink file;
    ASSERT_TRUE(file.Create("  logs/a.txt", dwCreateKeepOpen)) << file.Message();
    EXPECT_STREQ(file.FileName(), "logs\\a.txt");
    EXPECT_TRUE(file.WriteString("hello"));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(readWholeFile(folder / "logs/a.txt"), "hello");

    EXPECT_FALSE(file.Create("   ", dwCreateKeepOpen));
    EXPECT_EQ(shownText(file.Message()), "need file name");
    EXPECT_FALSE(file.Open("", dwOpenReadOnly, dwOpenAtPosition));
    EXPECT_EQ(shownText(file.Message()), "need file name");
}

TEST_F(FileAccess, AbsolutePathsWorkThroughAccessOpenAndAccessible) {
    const std::string path = folder / "trust.pem";
    writeWholeFile(path, "-----BEGIN CERTIFICATE-----");
    dwDbFileLink file;
    EXPECT_TRUE(file.Access(path.c_str(), dwAccessReadable)) << file.Message();
    EXPECT_TRUE(file.Access(path.c_str(), dwAccessExists));
    ASSERT_TRUE(file.Open(path.c_str(), dwOpenReadOnly, dwOpenAtPosition)) << file.Message();
    char head[11] = {};
    int32_t count = 0;
    EXPECT_TRUE(file.Read(head, 10, &count));
    EXPECT_STREQ(head, "-----BEGIN");
    EXPECT_TRUE(dwFileAccessible(path.c_str(), dwAccessReadable));
    EXPECT_TRUE(dwFileAccessible("/", dwAccessExists));
    EXPECT_FALSE(dwFileAccessible((folder / "absent.pem").c_str(), dwAccessReadable));
    EXPECT_FALSE(dwFileAccessible("", dwAccessReadable));
}

TEST_F(FileAccess, AccessOnAMissingFileQuotesTheCallersName) {
    dwDbFileLink file;
    ASSERT_TRUE(file.Create("kept.txt", dwCreateKeepOpen));
    EXPECT_FALSE(file.Access("nowhere/x.txt", dwAccessReadable));
    EXPECT_EQ(shownText(file.Message()), "Access failure 2: nowhere/x.txt");
    EXPECT_STREQ(file.FileName(), "kept.txt") << "the object's file is not touched";
    EXPECT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.Access("kept.txt", dwAccessReadable));
}

TEST_F(FileAccess, CreateTruncatesAndRefusesReadOnlyFiles) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX permission bits make the file read-only; Windows keeps read-only as a file attribute";
#endif
    writeWholeFile(folder / "old.txt", "old contents");
    dwDbFileLink file;
    ASSERT_TRUE(file.Create("old.txt", dwCreateThenClose));
    EXPECT_FALSE(file.IsOpen()) << "closed after";
    EXPECT_EQ(readWholeFile(folder / "old.txt"), "");

    writeWholeFile(folder / "ro.txt", "precious");
    ASSERT_EQ(chmod((folder / "ro.txt").c_str(), 0444), 0);
    EXPECT_FALSE(file.Create("ro.txt", dwCreateKeepOpen));
    EXPECT_EQ(shownText(file.Message()), "Create failure 13: ro.txt");
    EXPECT_FALSE(file.Open("ro.txt", dwOpenReadWrite, dwOpenAppend));
    EXPECT_EQ(shownText(file.Message()), "Open failure 13: ro.txt");
    EXPECT_EQ(readWholeFile(folder / "ro.txt"), "precious");
    EXPECT_TRUE(file.Open("ro.txt", dwOpenReadOnly, dwOpenAtPosition));
    EXPECT_EQ(file.ReadOnly(), 1u);
}

TEST_F(FileAccess, CloseTwiceAndDestructionClose) {
    dwDbFileLink file;
    ASSERT_TRUE(file.Create("a.txt", dwCreateKeepOpen));
    EXPECT_FALSE(file.Read(nullptr, 5, nullptr));
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(shownText(file.Message()), "Read: NULL data 5") << "no message from Close";
    EXPECT_FALSE(file.Flush());
    EXPECT_EQ(shownText(file.Message()), "Flush: file not open");

    int32_t descriptor;
    {
        dwDbFileLink open;
        ASSERT_TRUE(open.Open("a.txt", dwOpenReadWrite, dwOpenAtPosition));
        EXPECT_TRUE(open.Flush());
        descriptor = open.Descriptor();
    }
    // Closing it again fails: the destructor closed it. (A status of the
    // closed descriptor would do on POSIX, but Wine's run-time leaves its
    // error number unset.)
    EXPECT_EQ(runtimeClose(descriptor), -1) << "the destructor closed it";
    EXPECT_EQ(lastErrorNumber(), EBADF);
}

TEST_F(FileAccess, FailedRuntimeCallsReportTheirNumbers) {
    RuntimeTableSwap swap;
    dwDbFileLink file;
    ASSERT_TRUE(file.Create("a.txt", dwCreateKeepOpen));
    dwRuntime._close = [](int32_t descriptor) {
        (void)runtimeClose(descriptor);
        errno = EIO;
        return -1;
    };
    dwRuntime._commit = [](int32_t) {
        errno = EIO;
        return -1;
    };
    EXPECT_FALSE(file.Flush());
    EXPECT_EQ(shownText(file.Message()), "Flush: failure to flush");
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(shownText(file.Message()), "Close failure 5");
    EXPECT_FALSE(file.IsOpen()) << "closed in every case";
}

} // namespace
