#pragma once
// Low-level file functions on descriptors, with the meanings of the classic
// C run-time's underscore functions (_sopen, _locking, _lseeki64, ...). The
// flag, share, permission and mode values are that run-time's documented
// values; they are translated here to the system's own, so callers above the
// platform keep one set of numbers.
//
// Paths may use "\" as well as "/" as separator: every "\" becomes "/" before
// the system sees the path, so "logs\a.txt" and "/etc/ssl/x.pem" both work.
// Files are binary (nothing is translated) and share modes are accepted but
// need no counterpart: descriptors never deny each other.
//
// Every function returns -1 on failure (for runtimeFstat: non-zero) and
// leaves the system's error number for lastErrorNumber(); the numbers agree
// with the classic run-time's for the common cases (ENOENT 2, EBADF 9,
// EACCES 13, EEXIST 17, EINVAL 22).

#include <cstdint>

// Open flags of runtimeSopen.
inline constexpr int32_t runtimeOpenReadOnly = 0x0000;
inline constexpr int32_t runtimeOpenWriteOnly = 0x0001;
inline constexpr int32_t runtimeOpenReadWrite = 0x0002;
inline constexpr int32_t runtimeOpenAppend = 0x0008;     // every write goes to the end
inline constexpr int32_t runtimeOpenRandom = 0x0010;     // access-pattern hint
inline constexpr int32_t runtimeOpenSequential = 0x0020; // access-pattern hint
inline constexpr int32_t runtimeOpenNoInherit = 0x0080;  // closed in started programs
inline constexpr int32_t runtimeOpenCreate = 0x0100;
inline constexpr int32_t runtimeOpenTruncate = 0x0200;
inline constexpr int32_t runtimeOpenExclusive = 0x0400; // with create: fail when it exists
inline constexpr int32_t runtimeOpenText = 0x4000;      // accepted; files are always binary
inline constexpr int32_t runtimeOpenBinary = 0x8000;

// Share modes of runtimeSopen (accepted and otherwise ignored).
inline constexpr int32_t runtimeShareDenyReadWrite = 0x10;
inline constexpr int32_t runtimeShareDenyWrite = 0x20;
inline constexpr int32_t runtimeShareDenyRead = 0x30;
inline constexpr int32_t runtimeShareDenyNone = 0x40;

// Permission of a file that runtimeSopen creates: readable alone gives a
// read-only file (0444 before the umask), readable and writable 0666.
inline constexpr int32_t runtimePermissionWrite = 0x080;
inline constexpr int32_t runtimePermissionRead = 0x100;

// Modes of runtimeAccess.
inline constexpr int32_t runtimeAccessExists = 0;
inline constexpr int32_t runtimeAccessWrite = 2;
inline constexpr int32_t runtimeAccessRead = 4;
inline constexpr int32_t runtimeAccessReadWrite = 6;

// Modes of runtimeLocking.
inline constexpr int32_t runtimeUnlock = 0;
inline constexpr int32_t runtimeLockWait = 1;       // waits until the bytes are free
inline constexpr int32_t runtimeLockNoWait = 2;     // fails at once when they are not
inline constexpr int32_t runtimeReadLockWait = 3;   // the same as runtimeLockWait
inline constexpr int32_t runtimeReadLockNoWait = 4; // the same as runtimeLockNoWait

// Seek origins.
inline constexpr int32_t runtimeSeekStart = 0;
inline constexpr int32_t runtimeSeekCurrent = 1;
inline constexpr int32_t runtimeSeekEnd = 2;

#ifdef _WIN32
// On Windows the records are the run-time's own (struct _stat and _stati64 of
// the 64-bit run-time), since its _fstat and _fstati64 fill them directly;
// the fields callers read have the same names on both systems.
struct RuntimeStatus {
    uint32_t device;
    uint16_t inode;
    uint16_t mode;
    int16_t links;
    int16_t user;
    int16_t group;
    uint32_t rawDevice;
    int32_t size;       // bytes
    int64_t accessTime; // seconds since 1970: last access
    int64_t modifyTime; // seconds since 1970: last modification
    int64_t changeTime; // seconds since 1970: creation
};

struct RuntimeStatus64 {
    uint32_t device;
    uint16_t inode;
    uint16_t mode;
    int16_t links;
    int16_t user;
    int16_t group;
    uint32_t rawDevice;
    int64_t size;
    int64_t accessTime;
    int64_t modifyTime;
    int64_t changeTime;
};
#else
// Status record of runtimeFstat: the size must fit 31 bits.
struct RuntimeStatus {
    int32_t size;       // bytes
    int64_t changeTime; // seconds since 1970: last status change (stands for creation)
    int64_t modifyTime; // seconds since 1970: last modification
    int64_t accessTime; // seconds since 1970: last access
};

// Status record of runtimeFstati64.
struct RuntimeStatus64 {
    int64_t size;
    int64_t changeTime;
    int64_t modifyTime;
    int64_t accessTime;
};
#endif

// 0 when the path exists (mode 0) and allows the access asked for (modes 2,
// 4, 6). A file without any write permission bit counts as read-only for
// every user, the super-user included.
[[nodiscard]] int32_t runtimeAccess(const char* path, int32_t mode);

// A descriptor, or -1. Opening never follows the name anywhere but through
// the system's ordinary open. As on the classic run-time:
// - folders cannot be opened (EACCES);
// - a file without any write permission bit is read-only for every user:
//   opening it for writing fails with EACCES and truncates nothing;
// - a created file gets the permission given, before the umask; the new
//   descriptor may write to it even when that permission is read-only.
[[nodiscard]] int32_t runtimeSopen(const char* path, int32_t openFlags, int32_t shareMode,
                                   int32_t permission);

[[nodiscard]] int32_t runtimeClose(int32_t descriptor);

// Locks or unlocks length bytes from the current position (which it does not
// move). Locks belong to the open descriptor, as on the classic run-time:
// two descriptors of one process exclude each other, and closing one
// descriptor releases only its own locks. A refused no-wait lock fails with
// EACCES. The waiting modes wait as long as it takes, with no retry limit:
// the system's waiting lock has no time-out, and no caller here needs one.
// A length of 0 locks nothing and succeeds.
// Departure: the classic run-time's lock is always exclusive, but POSIX
// cannot take an exclusive byte-range lock through a read-only descriptor,
// so such a descriptor takes a shared one. Two read-only descriptors can
// therefore both lock the same bytes; a descriptor that may write is still
// kept out of bytes a read-only one holds, and the other way round.
[[nodiscard]] int32_t runtimeLocking(int32_t descriptor, int32_t mode, int32_t length);

// One read of at most size bytes: the count read, 0 at the end, or -1.
[[nodiscard]] int32_t runtimeRead(int32_t descriptor, void* buffer, uint32_t size);
// Writes all size bytes unless the system refuses part of them: the count
// written, or -1 when nothing could be written.
[[nodiscard]] int32_t runtimeWrite(int32_t descriptor, const void* data, uint32_t size);

// The new position; -1 (EINVAL, position unchanged) when it would not fit
// 31 bits.
[[nodiscard]] int32_t runtimeLseek(int32_t descriptor, int32_t offset, int32_t origin);
[[nodiscard]] int64_t runtimeLseeki64(int32_t descriptor, int64_t offset, int32_t origin);

// 0 and the record filled, or -1; EOVERFLOW when the size does not fit.
[[nodiscard]] int32_t runtimeFstat(int32_t descriptor, RuntimeStatus* status);
[[nodiscard]] int32_t runtimeFstati64(int32_t descriptor, RuntimeStatus64* status);
// The file's length in bytes; the position is not moved.
[[nodiscard]] int64_t runtimeFilelengthi64(int32_t descriptor);
// Forces the file's data to the disk: 0, or -1.
[[nodiscard]] int32_t runtimeCommit(int32_t descriptor);

// Waiting lock of length bytes counted from offset 0 of the file, whatever
// the current position: the lock of the standard library's own kind.
[[nodiscard]] int32_t runtimeLockFromStart(int32_t descriptor, int32_t length);

// One folder level, permission 0777 before the umask: 0, or -1.
[[nodiscard]] int32_t runtimeMakeDir(const char* path);
// Removes a file (never a folder): 0, or -1.
[[nodiscard]] int32_t runtimeRemoveFile(const char* path);
// The current working folder into buffer (size bytes, the NUL included):
// 0, or -1 (ERANGE when it does not fit).
[[nodiscard]] int32_t runtimeCurrentDir(char* buffer, int32_t size);

// The error number of the last failed call of this thread.
int32_t lastErrorNumber();
