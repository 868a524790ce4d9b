/*
 * Tests the runtime file functions against a fresh temporary folder made for each test. It covers
 * open flags, permissions before the umask, read-only refusals, backslash paths, byte-range locks,
 * 64-bit offsets and folder functions. Failures return -1 and leave an error number for
 * lastErrorNumber. Each error check therefore comes straight after the failing call, before any
 * other call can change it.
 */
#include "platform/runtime_files.h"

#include "support/temp_folder.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr int32_t createFlags = 0x8302;   // read-write, create, truncate, binary
constexpr int32_t readOnlyFlags = 0x8010; // read only, binary, random access
constexpr int32_t readWriteFlags = 0x8012;
// Combined with appendFlag by OR to open for appending.
constexpr int32_t appendFlag = 0x8;

// Each test gets its own TempFolder, and SetUp stops the test at once if the folder could not be
// made.
class RuntimeFiles : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder.Made()); }

    // The share mode is always runtimeShareDenyNone, so several descriptors can hold one file at
    // once, as the lock tests need. The default permission is the one the umask test expects to
    // end as 0644.
    int32_t Open(const std::string& path, int32_t flags, int32_t permission = 0x180) {
        return runtimeSopen(path.c_str(), flags, runtimeShareDenyNone, permission);
    }
    // Returns the count written, or -1. The length is narrowed to uint32_t, which is enough for
    // the short strings used here.
    static int32_t Put(int32_t descriptor, const std::string& data) {
        return runtimeWrite(descriptor, data.data(), static_cast<uint32_t>(data.size()));
    }

    TempFolder folder;
};

TEST_F(RuntimeFiles, OpenFlagsKeepTheirMeaning) {
    const std::string path = folder / "f.bin";
    struct Case {
        const char* name;
        int32_t flags;
        bool writable;
        const char* before;
        const char* written;
        const char* after;
    };
    // A null before means no file exists when it is opened. Read-write over "12345" replaces the
    // first two bytes, giving "ab345". Append writes "ab" at the end despite the seek to 0, giving
    // "12345ab".
    const Case cases[] = {
        {"create makes an empty file", createFlags, true, nullptr, "ab", "ab"},
        {"create truncates", createFlags, true, "old contents", "xy", "xy"},
        {"read-only refuses writes", readOnlyFlags, false, "keep", "zz", "keep"},
        {"read-write writes from the start", readWriteFlags, true, "12345", "ab", "ab345"},
        {"append writes at the end", readWriteFlags | appendFlag, true, "12345", "ab", "12345ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first keeps each case from seeing the previous case's contents.
        std::filesystem::remove(path);
        if (c.before != nullptr) {
            writeWholeFile(path, c.before);
        }
        int32_t descriptor = Open(path, c.flags);
        ASSERT_GE(descriptor, 0);
        if (c.writable) {
            // The seek to 0 runs for the append case too, which shows that append mode overrides
            // the position.
            EXPECT_EQ(runtimeLseek(descriptor, 0, runtimeSeekStart), 0);
            EXPECT_EQ(Put(descriptor, c.written), 2);
        } else {
            // A write through a read-only descriptor fails with EBADF, and the file keeps its
            // contents.
            EXPECT_EQ(Put(descriptor, c.written), -1);
            EXPECT_EQ(lastErrorNumber(), EBADF);
        }
        EXPECT_EQ(runtimeClose(descriptor), 0);
        EXPECT_EQ(readWholeFile(path), c.after);
    }
}

TEST_F(RuntimeFiles, CreatedFilesGetTheirPermissionBeforeTheUmask) {
    // The umask is fixed at 022 around the two opens so the final modes are predictable, and it is
    // restored before any assertion can return early.
    mode_t saved = umask(022);
    int32_t both = Open(folder / "rw", createFlags, 0x180);
    int32_t readable = Open(folder / "ro", createFlags, 0x100);
    umask(saved);
    ASSERT_GE(both, 0);
    ASSERT_GE(readable, 0);
    // The file is created read-only, yet the descriptor that created it may still write.
    EXPECT_EQ(Put(readable, "new file"), 8) << "the creating descriptor may write";
    EXPECT_EQ(runtimeClose(both), 0);
    EXPECT_EQ(runtimeClose(readable), 0);
    struct stat status {};
    ASSERT_EQ(stat((folder / "rw").c_str(), &status), 0);
    // Under umask 022 the default permission comes out as 0644, and 0x100 as 0444.
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    ASSERT_EQ(stat((folder / "ro").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0444u);
}

TEST_F(RuntimeFiles, ReadOnlyFilesAndFoldersRefuseWritingForEveryone) {
    const std::string path = folder / "locked.txt";
    writeWholeFile(path, "precious");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    struct Case {
        const char* name;
        int32_t flags;
    };
    const Case cases[] = {
        {"create over it", createFlags},
        {"open for writing", readWriteFlags},
        {"open for appending", readWriteFlags | appendFlag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each writing mode, create included, is refused with EACCES, and the check below shows
        // the create did not truncate.
        EXPECT_EQ(Open(path, c.flags), -1);
        EXPECT_EQ(lastErrorNumber(), EACCES);
    }
    EXPECT_EQ(readWholeFile(path), "precious") << "nothing truncated";
    int32_t reader = Open(path, readOnlyFlags);
    EXPECT_GE(reader, 0);
    EXPECT_EQ(runtimeClose(reader), 0);

    // runtimeAccess reports permission: reading is allowed, writing is refused with EACCES.
    EXPECT_EQ(runtimeAccess(path.c_str(), runtimeAccessRead), 0);
    EXPECT_EQ(runtimeAccess(path.c_str(), runtimeAccessWrite), -1);
    EXPECT_EQ(lastErrorNumber(), EACCES);

    // A folder cannot be opened as a file, even read-only, and the error is EACCES.
    EXPECT_EQ(Open(folder.Path(), readOnlyFlags), -1) << "folders are not files";
    EXPECT_EQ(lastErrorNumber(), EACCES);
    EXPECT_EQ(Open(folder.Path(), createFlags), -1);
    EXPECT_EQ(lastErrorNumber(), EACCES);
}

TEST_F(RuntimeFiles, BackslashesAndAbsolutePathsReachTheSystem) {
    std::filesystem::create_directory(folder / "sub");
    writeWholeFile(folder / "sub/a.txt", "in sub");
    // The backslashes are appended to the native folder path; the runtime functions must turn them
    // into a path the system accepts.
    std::string windowsForm = folder.Path() + "\\sub\\a.txt";
    EXPECT_EQ(runtimeAccess(windowsForm.c_str(), runtimeAccessRead), 0);
    int32_t descriptor = Open(windowsForm, readOnlyFlags);
    ASSERT_GE(descriptor, 0);
    char got[16] = {};
    // Asking for sixteen bytes from a six-byte file returns 6. The zeroed buffer keeps the text
    // terminated.
    EXPECT_EQ(runtimeRead(descriptor, got, sizeof got), 6);
    EXPECT_STREQ(got, "in sub");
    EXPECT_EQ(runtimeRead(descriptor, got, sizeof got), 0) << "end of file";
    EXPECT_EQ(runtimeClose(descriptor), 0);

    EXPECT_EQ(runtimeAccess((folder / "missing").c_str(), runtimeAccessExists), -1);
    // The access check and the open report the same error number for a missing path.
    EXPECT_EQ(lastErrorNumber(), 2);
    EXPECT_EQ(Open(folder / "missing", readOnlyFlags), -1);
    EXPECT_EQ(lastErrorNumber(), 2);
    EXPECT_FALSE(fileExists(folder / "missing"));
}

TEST_F(RuntimeFiles, LocksBelongToTheDescriptorAndStartAtTheCurrentPosition) {
    const std::string path = folder / "shared.dat";
    writeWholeFile(path, std::string(100, 'x'));
    int32_t first = Open(path, readWriteFlags);
    int32_t second = Open(path, readWriteFlags);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);

    ASSERT_EQ(runtimeLseek(first, 10, runtimeSeekStart), 10);
    // The lock covers count bytes from the current position: ten bytes from position 10 are bytes
    // 10 to 19.
    ASSERT_EQ(runtimeLocking(first, runtimeLockWait, 10), 0); // bytes 10 to 19
    EXPECT_EQ(runtimeLseek(first, 0, runtimeSeekCurrent), 10) << "position not moved";

    struct Probe {
        int32_t position;
        bool free;
    };
    // Each probe asks for five bytes. From 5 it covers 5 to 9, which is free; from 6 it reaches
    // byte 10; from 19 it covers 19 to 23, which overlaps; from 20 it is free.
    const Probe probes[] = {{0, true}, {5, true}, {6, false}, {15, false}, {19, false}, {20, true}};
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.position);
        ASSERT_EQ(runtimeLseek(second, probe.position, runtimeSeekStart), probe.position);
        int32_t result = runtimeLocking(second, runtimeLockNoWait, 5);
        if (probe.free) {
            EXPECT_EQ(result, 0);
            // A successful probe is unlocked at once, so the only lock left on the file is the one
            // held through first.
            EXPECT_EQ(runtimeLocking(second, runtimeUnlock, 5), 0);
        } else {
            // In no-wait mode a conflict returns -1 with EACCES and does not block.
            EXPECT_EQ(result, -1);
            EXPECT_EQ(lastErrorNumber(), EACCES);
        }
    }

    // Another descriptor of the same file coming and going keeps the lock.
    int32_t passing = Open(path, readOnlyFlags);
    EXPECT_EQ(runtimeClose(passing), 0);
    ASSERT_EQ(runtimeLseek(second, 10, runtimeSeekStart), 10);
    // The lock held through first still blocks the ten bytes after another descriptor of the file
    // was opened and closed.
    EXPECT_EQ(runtimeLocking(second, runtimeLockNoWait, 10), -1);

    EXPECT_EQ(runtimeLocking(first, runtimeUnlock, 10), 0);
    EXPECT_EQ(runtimeLocking(second, runtimeLockNoWait, 10), 0);
    EXPECT_EQ(runtimeLocking(second, runtimeUnlock, 10), 0);

    // The standard library's kind counts from offset 0 of the file.
    ASSERT_EQ(runtimeLseek(first, 50, runtimeSeekStart), 50);
    // Bytes 0 to 3 are locked though first stands at 50, so a one-byte request at position 2
    // conflicts.
    EXPECT_EQ(runtimeLockFromStart(first, 4), 0);
    ASSERT_EQ(runtimeLseek(second, 2, runtimeSeekStart), 2);
    EXPECT_EQ(runtimeLocking(second, runtimeLockNoWait, 1), -1);

    // A negative count is refused with EINVAL.
    EXPECT_EQ(runtimeLocking(first, runtimeLockWait, -1), -1);
    EXPECT_EQ(lastErrorNumber(), EINVAL);
    EXPECT_EQ(runtimeClose(first), 0);
    EXPECT_EQ(runtimeClose(second), 0);
}

// A read-only descriptor can only take a shared lock: a second read-only
// one gets the same bytes, a writing one does not.
TEST_F(RuntimeFiles, ReadOnlyDescriptorsShareTheirLocks) {
    const std::string path = folder / "read_only_locks.dat";
    writeWholeFile(path, std::string(16, 'x'));
    int32_t reader = Open(path, readOnlyFlags);
    int32_t secondReader = Open(path, readOnlyFlags);
    int32_t writer = Open(path, readWriteFlags);
    ASSERT_GE(reader, 0);
    ASSERT_GE(secondReader, 0);
    ASSERT_GE(writer, 0);

    // Fresh descriptors stand at position 0, so each lock here covers bytes 0 to 7.
    ASSERT_EQ(runtimeLocking(reader, runtimeLockNoWait, 8), 0);
    EXPECT_EQ(runtimeLocking(secondReader, runtimeLockNoWait, 8), 0) << "shared, not exclusive";
    // A read-write descriptor asks for an exclusive lock, which a shared lock on the same bytes
    // blocks.
    EXPECT_EQ(runtimeLocking(writer, runtimeLockNoWait, 8), -1);
    EXPECT_EQ(lastErrorNumber(), EACCES);

    EXPECT_EQ(runtimeLocking(reader, runtimeUnlock, 8), 0);
    EXPECT_EQ(runtimeLocking(secondReader, runtimeUnlock, 8), 0);
    ASSERT_EQ(runtimeLocking(writer, runtimeLockNoWait, 8), 0);
    EXPECT_EQ(runtimeLocking(reader, runtimeLockNoWait, 8), -1) << "the writer's lock is exclusive";
    EXPECT_EQ(runtimeLocking(writer, runtimeUnlock, 8), 0);
    EXPECT_EQ(runtimeClose(reader), 0);
    EXPECT_EQ(runtimeClose(secondReader), 0);
    EXPECT_EQ(runtimeClose(writer), 0);
}

// True once the kernel lists a lock request blocked on the file (a "->"
// line of /proc/locks naming its inode); gives up after ten seconds.
bool lockRequestBlocked(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return false;
    }
    // The pattern matches the inode number that ends the device field of a lock line. The trailing
    // space keeps an inode of 12 from matching 123.
    const std::string inode = ":" + std::to_string(status.st_ino) + " ";
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The list is read again every millisecond until a blocked request appears or ten seconds
    // pass.
    while (std::chrono::steady_clock::now() < limit) {
        std::ifstream locks("/proc/locks");
        std::string line;
        while (std::getline(locks, line)) {
            if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The waiting mode has no time limit: it returns once the bytes are free.
TEST_F(RuntimeFiles, AWaitingLockWaitsUntilTheHolderUnlocks) {
    // Without the lock list the test cannot tell whether the thread is waiting or has not started
    // yet.
    if (!std::ifstream("/proc/locks")) {
        GTEST_SKIP() << "the system lists no locks to see the waiting request in";
    }
    const std::string path = folder / "wait.dat";
    writeWholeFile(path, std::string(16, 'x'));
    int32_t holder = Open(path, readWriteFlags);
    int32_t waiter = Open(path, readWriteFlags);
    ASSERT_GE(holder, 0);
    ASSERT_GE(waiter, 0);
    ASSERT_EQ(runtimeLocking(holder, runtimeLockWait, 8), 0);

    std::atomic<bool> returned{false};
    // -2 marks a result not yet set. It is read only after join, which makes the thread's write
    // visible; returned is atomic because it is read while the thread runs.
    int32_t result = -2;
    std::thread waiting([&] {
        result = runtimeLocking(waiter, runtimeLockWait, 8);
        returned = true;
    });
    // Waiting for the kernel to show the blocked request ensures that the next check sees the
    // thread inside its wait.
    EXPECT_TRUE(lockRequestBlocked(path)) << "the request waits in the kernel";
    EXPECT_FALSE(returned) << "still waiting while the bytes are held";
    // Unlocking frees the bytes, so the waiting call returns 0 and the join ends.
    EXPECT_EQ(runtimeLocking(holder, runtimeUnlock, 8), 0);
    waiting.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(runtimeClose(holder), 0);
    EXPECT_EQ(runtimeClose(waiter), 0);
}

TEST_F(RuntimeFiles, SixtyFourBitOffsetsOnASparseFile) {
    const std::string path = folder / "big.dat";
    int32_t descriptor = Open(path, createFlags);
    ASSERT_GE(descriptor, 0);
    const int64_t beyond = (int64_t{5} << 30) + 3; // past 4 GiB
    // Seeking past 4 GiB in an empty file and writing one byte makes the file beyond + 1 bytes
    // long without writing the gap.
    ASSERT_EQ(runtimeLseeki64(descriptor, beyond, runtimeSeekStart), beyond);
    ASSERT_EQ(Put(descriptor, "z"), 1);
    EXPECT_EQ(runtimeFilelengthi64(descriptor), beyond + 1);
    // Seeking -1 from the end lands on the last byte, at position beyond.
    EXPECT_EQ(runtimeLseeki64(descriptor, -1, runtimeSeekEnd), beyond);

    RuntimeStatus64 wide{};
    EXPECT_EQ(runtimeFstati64(descriptor, &wide), 0);
    EXPECT_EQ(wide.size, beyond + 1);
    EXPECT_GT(wide.modifyTime, 0);
    RuntimeStatus narrow{};
    // The narrow status record cannot hold a size past 4 GiB, so the call fails with EOVERFLOW.
    EXPECT_EQ(runtimeFstat(descriptor, &narrow), -1);
    EXPECT_EQ(lastErrorNumber(), EOVERFLOW);

    // The 32-bit seek refuses positions past 31 bits and stays where it was.
    ASSERT_EQ(runtimeLseek(descriptor, 7, runtimeSeekStart), 7);
    // The end, at beyond + 1, does not fit in 31 bits, so the seek fails with EINVAL and leaves
    // the position at 7.
    EXPECT_EQ(runtimeLseek(descriptor, 0, runtimeSeekEnd), -1);
    EXPECT_EQ(lastErrorNumber(), EINVAL);
    EXPECT_EQ(runtimeLseeki64(descriptor, 0, runtimeSeekCurrent), 7);
    // Moving back 8 from 7 would give -1, a negative position, which is refused the same way.
    EXPECT_EQ(runtimeLseek(descriptor, -8, runtimeSeekCurrent), -1);
    EXPECT_EQ(lastErrorNumber(), EINVAL);

    EXPECT_EQ(runtimeCommit(descriptor), 0);
    EXPECT_EQ(runtimeClose(descriptor), 0);
    // Once the descriptor is closed, a commit on it fails with EBADF.
    EXPECT_EQ(runtimeCommit(descriptor), -1);
    EXPECT_EQ(lastErrorNumber(), EBADF);
}

TEST_F(RuntimeFiles, FoldersRemovalAndCurrentFolder) {
    std::string windowsForm = folder.Path() + "\\made";
    EXPECT_EQ(runtimeMakeDir(windowsForm.c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "made"));
    // Making the same folder again fails with EEXIST.
    EXPECT_EQ(runtimeMakeDir(windowsForm.c_str()), -1);
    EXPECT_EQ(lastErrorNumber(), EEXIST);
    // runtimeRemoveFile removes files only and returns -1 for a folder.
    EXPECT_EQ(runtimeRemoveFile(windowsForm.c_str()), -1) << "folders are not removed";

    writeWholeFile(folder / "gone.txt", "x");
    EXPECT_EQ(runtimeRemoveFile((folder.Path() + "\\gone.txt").c_str()), 0);
    EXPECT_FALSE(fileExists(folder / "gone.txt"));

    WorkingFolder inside(folder.Path());
    ASSERT_TRUE(inside.Entered());
    char current[4096];
    ASSERT_EQ(runtimeCurrentDir(current, sizeof current), 0);
    // The folder path is made canonical because the current folder comes back with links resolved.
    EXPECT_EQ(std::filesystem::path(current), std::filesystem::canonical(folder.Path()));
    char tiny[4];
    // A four-byte buffer cannot hold the path, so the call fails with ERANGE.
    EXPECT_EQ(runtimeCurrentDir(tiny, sizeof tiny), -1);
    EXPECT_EQ(lastErrorNumber(), ERANGE);
}

} // namespace
