// The classic run-time's low-level file functions over POSIX descriptors.
//
// Two habits of that run-time are kept on purpose because callers rely on
// them: a file without write permission is read-only for everyone (the
// super-user cannot write it either), and byte-range locks belong to the
// descriptor, not to the process (Linux open-file-description locks), so
// closing one descriptor does not drop the locks taken through another.

#include "platform/runtime_files.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t anyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

// A path in the system's form: "\" turned into "/", NUL-terminated.
class SystemPath {
  public:
    explicit SystemPath(const char* path) {
        if (path == nullptr) {
            errno = EINVAL;
            return;
        }
        size_t length = std::strlen(path);
        if (length >= sizeof text) {
            errno = ENAMETOOLONG;
            return;
        }
        for (size_t at = 0; at <= length; at++) {
            text[at] = path[at] == '\\' ? '/' : path[at];
        }
        valid = true;
    }
    bool Valid() const { return valid; }
    const char* Text() const { return text; }

  private:
    char text[PATH_MAX];
    bool valid = false;
};

int failWith(int number) {
    errno = number;
    return -1;
}

// Closes a descriptor that is being given up without changing errno.
int closeAndFail(int descriptor, int number) {
    close(descriptor);
    return failWith(number);
}

int systemOrigin(int32_t origin) {
    switch (origin) {
    case runtimeSeekStart:
        return SEEK_SET;
    case runtimeSeekCurrent:
        return SEEK_CUR;
    case runtimeSeekEnd:
        return SEEK_END;
    default:
        return -1;
    }
}

int openRetrying(const char* path, int flags, mode_t permission) {
    int descriptor;
    do {
        descriptor = open(path, flags, permission);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// Checks a freshly opened existing file the way the classic run-time sees
// it, then truncates when asked. Returns the descriptor or -1.
int admitExisting(int descriptor, bool writes, bool truncate) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        return closeAndFail(descriptor, errno);
    }
    if (S_ISDIR(status.st_mode)) {
        return closeAndFail(descriptor, EACCES);
    }
    if (writes && (status.st_mode & anyWriteBit) == 0) {
        return closeAndFail(descriptor, EACCES);
    }
    if (writes && truncate && S_ISREG(status.st_mode) && ftruncate(descriptor, 0) != 0) {
        return closeAndFail(descriptor, errno);
    }
    return descriptor;
}

int rangeLock(int32_t descriptor, short type, short whence, int32_t length, bool wait) {
    if (length < 0) {
        return failWith(EINVAL);
    }
    if (length == 0) {
        return 0;
    }
    struct flock range {};
    range.l_type = type;
    range.l_whence = whence;
    range.l_start = 0;
    range.l_len = length;
    range.l_pid = 0; // required for open-file-description locks
    int result;
    do {
        result = fcntl(descriptor, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        return failWith(errno == EAGAIN ? EACCES : errno);
    }
    return 0;
}

// Exclusive lock for a descriptor that may write; a read-only descriptor
// can only take a shared one.
short lockTypeFor(int32_t descriptor) {
    int flags = fcntl(descriptor, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK;
}

} // namespace

int32_t runtimeAccess(const char* path, int32_t mode) {
    SystemPath systemPath(path);
    if (!systemPath.Valid()) {
        return -1;
    }
    if (mode != runtimeAccessExists && mode != runtimeAccessWrite && mode != runtimeAccessRead &&
        mode != runtimeAccessReadWrite) {
        return failWith(EINVAL);
    }
    int systemMode = F_OK;
    if (mode & runtimeAccessRead) {
        systemMode |= R_OK;
    }
    if (mode & runtimeAccessWrite) {
        systemMode |= W_OK;
    }
    if (access(systemPath.Text(), systemMode) != 0) {
        return -1;
    }
    if (mode & runtimeAccessWrite) {
        struct stat status {};
        if (stat(systemPath.Text(), &status) != 0) {
            return -1;
        }
        if (!S_ISDIR(status.st_mode) && (status.st_mode & anyWriteBit) == 0) {
            return failWith(EACCES);
        }
    }
    return 0;
}

int32_t runtimeSopen(const char* path, int32_t openFlags, int32_t /*shareMode*/,
                     int32_t permission) {
    SystemPath systemPath(path);
    if (!systemPath.Valid()) {
        return -1;
    }
    int flags;
    switch (openFlags & (runtimeOpenWriteOnly | runtimeOpenReadWrite)) {
    case runtimeOpenReadOnly:
        flags = O_RDONLY;
        break;
    case runtimeOpenWriteOnly:
        flags = O_WRONLY;
        break;
    case runtimeOpenReadWrite:
        flags = O_RDWR;
        break;
    default:
        return failWith(EINVAL);
    }
    bool writes = flags != O_RDONLY;
    if (openFlags & runtimeOpenAppend) {
        flags |= O_APPEND;
    }
    if (openFlags & runtimeOpenNoInherit) {
        flags |= O_CLOEXEC;
    }
    mode_t created = S_IRUSR | S_IRGRP | S_IROTH;
    if (permission & runtimePermissionWrite) {
        created |= anyWriteBit;
    }
    if (openFlags & runtimeOpenCreate) {
        // A new file may be written through its first descriptor whatever
        // its permission; only an existing one goes through the checks.
        int descriptor = openRetrying(systemPath.Text(), flags | O_CREAT | O_EXCL, created);
        if (descriptor >= 0 || errno != EEXIST || (openFlags & runtimeOpenExclusive)) {
            return descriptor;
        }
    }
    int descriptor = openRetrying(systemPath.Text(), flags, 0);
    if (descriptor < 0) {
        return failWith(errno == EISDIR ? EACCES : errno);
    }
    return admitExisting(descriptor, writes, (openFlags & runtimeOpenTruncate) != 0);
}

int32_t runtimeClose(int32_t descriptor) {
    return close(descriptor) == 0 ? 0 : -1;
}

int32_t runtimeLocking(int32_t descriptor, int32_t mode, int32_t length) {
    switch (mode) {
    case runtimeUnlock:
        return rangeLock(descriptor, F_UNLCK, SEEK_CUR, length, false);
    case runtimeLockWait:
    case runtimeReadLockWait:
        return rangeLock(descriptor, lockTypeFor(descriptor), SEEK_CUR, length, true);
    case runtimeLockNoWait:
    case runtimeReadLockNoWait:
        return rangeLock(descriptor, lockTypeFor(descriptor), SEEK_CUR, length, false);
    default:
        return failWith(EINVAL);
    }
}

int32_t runtimeLockFromStart(int32_t descriptor, int32_t length) {
    return rangeLock(descriptor, lockTypeFor(descriptor), SEEK_SET, length, true);
}

int32_t runtimeRead(int32_t descriptor, void* buffer, uint32_t size) {
    if (size > INT32_MAX) {
        return failWith(EINVAL);
    }
    ssize_t count;
    do {
        count = read(descriptor, buffer, size);
    } while (count < 0 && errno == EINTR);
    return static_cast<int32_t>(count);
}

int32_t runtimeWrite(int32_t descriptor, const void* data, uint32_t size) {
    if (size > INT32_MAX) {
        return failWith(EINVAL);
    }
    const char* bytes = static_cast<const char*>(data);
    uint32_t written = 0;
    while (written < size) {
        ssize_t count = write(descriptor, bytes + written, size - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return written > 0 ? static_cast<int32_t>(written) : -1;
        }
        written += static_cast<uint32_t>(count);
    }
    return static_cast<int32_t>(written);
}

int32_t runtimeLseek(int32_t descriptor, int32_t offset, int32_t origin) {
    int whence = systemOrigin(origin);
    if (whence < 0) {
        return failWith(EINVAL);
    }
    off_t before = lseek(descriptor, 0, SEEK_CUR);
    if (before < 0) {
        return -1;
    }
    off_t position = lseek(descriptor, offset, whence);
    if (position < 0) {
        return -1;
    }
    if (position > INT32_MAX) {
        lseek(descriptor, before, SEEK_SET);
        return failWith(EINVAL);
    }
    return static_cast<int32_t>(position);
}

int64_t runtimeLseeki64(int32_t descriptor, int64_t offset, int32_t origin) {
    int whence = systemOrigin(origin);
    if (whence < 0) {
        return failWith(EINVAL);
    }
    static_assert(sizeof(off_t) == 8, "64-bit file offsets are needed");
    return lseek(descriptor, offset, whence);
}

int32_t runtimeFstati64(int32_t descriptor, RuntimeStatus64* status) {
    struct stat system {};
    if (status == nullptr) {
        return failWith(EINVAL);
    }
    if (fstat(descriptor, &system) != 0) {
        return -1;
    }
    status->size = system.st_size;
    status->changeTime = system.st_ctime;
    status->modifyTime = system.st_mtime;
    status->accessTime = system.st_atime;
    return 0;
}

int32_t runtimeFstat(int32_t descriptor, RuntimeStatus* status) {
    RuntimeStatus64 wide{};
    if (status == nullptr) {
        return failWith(EINVAL);
    }
    if (runtimeFstati64(descriptor, &wide) != 0) {
        return -1;
    }
    if (wide.size > INT32_MAX) {
        return failWith(EOVERFLOW);
    }
    status->size = static_cast<int32_t>(wide.size);
    status->changeTime = wide.changeTime;
    status->modifyTime = wide.modifyTime;
    status->accessTime = wide.accessTime;
    return 0;
}

int64_t runtimeFilelengthi64(int32_t descriptor) {
    RuntimeStatus64 status{};
    return runtimeFstati64(descriptor, &status) == 0 ? status.size : -1;
}

int32_t runtimeCommit(int32_t descriptor) {
    return fsync(descriptor) == 0 ? 0 : -1;
}

int32_t runtimeMakeDir(const char* path) {
    SystemPath systemPath(path);
    if (!systemPath.Valid()) {
        return -1;
    }
    return mkdir(systemPath.Text(), 0777) == 0 ? 0 : -1;
}

int32_t runtimeRemoveFile(const char* path) {
    SystemPath systemPath(path);
    if (!systemPath.Valid()) {
        return -1;
    }
    return unlink(systemPath.Text()) == 0 ? 0 : -1;
}

int32_t runtimeCurrentDir(char* buffer, int32_t size) {
    if (buffer == nullptr || size < 1) {
        return failWith(EINVAL);
    }
    return getcwd(buffer, static_cast<size_t>(size)) != nullptr ? 0 : -1;
}

int32_t lastErrorNumber() {
    return errno;
}
