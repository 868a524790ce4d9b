// The run-time file functions are the system run-time's own: the same
// functions the file layer binds from "msvcrt.dll", on the same descriptors,
// with the same flag values, so nothing is translated here.

#include "platform/runtime_files.h"

#include <cerrno>
#include <cstddef>
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/locking.h>
#include <sys/stat.h>
#include <sys/types.h>

static_assert(runtimeOpenCreate == _O_CREAT && runtimeOpenBinary == _O_BINARY &&
              runtimeOpenNoInherit == _O_NOINHERIT && runtimeOpenExclusive == _O_EXCL);
static_assert(runtimeShareDenyNone == _SH_DENYNO && runtimePermissionRead == _S_IREAD);
static_assert(runtimeLockNoWait == _LK_NBLCK && runtimeUnlock == _LK_UNLCK);
static_assert(sizeof(RuntimeStatus) == sizeof(struct _stat64i32) &&
              offsetof(RuntimeStatus, size) == offsetof(struct _stat64i32, st_size) &&
              offsetof(RuntimeStatus, changeTime) == offsetof(struct _stat64i32, st_ctime));
static_assert(sizeof(RuntimeStatus64) == sizeof(struct _stati64) &&
              offsetof(RuntimeStatus64, size) == offsetof(struct _stati64, st_size) &&
              offsetof(RuntimeStatus64, changeTime) == offsetof(struct _stati64, st_ctime));

int32_t runtimeAccess(const char* path, int32_t mode) {
    return _access(path, mode);
}

int32_t runtimeSopen(const char* path, int32_t openFlags, int32_t shareMode, int32_t permission) {
    return _sopen(path, openFlags, shareMode, permission);
}

int32_t runtimeClose(int32_t descriptor) {
    return _close(descriptor);
}

int32_t runtimeLocking(int32_t descriptor, int32_t mode, int32_t length) {
    if (length == 0) {
        return 0;
    }
    return _locking(descriptor, mode, length);
}

int32_t runtimeLockFromStart(int32_t descriptor, int32_t length) {
    const int64_t position = _lseeki64(descriptor, 0, runtimeSeekCurrent);
    if (position < 0 || _lseeki64(descriptor, 0, runtimeSeekStart) < 0) {
        return -1;
    }
    const int32_t result = runtimeLocking(descriptor, runtimeLockWait, length);
    const int savedErrno = errno;
    _lseeki64(descriptor, position, runtimeSeekStart);
    errno = savedErrno;
    return result;
}

int32_t runtimeRead(int32_t descriptor, void* buffer, uint32_t size) {
    return _read(descriptor, buffer, size);
}

int32_t runtimeWrite(int32_t descriptor, const void* data, uint32_t size) {
    return _write(descriptor, data, size);
}

int32_t runtimeLseek(int32_t descriptor, int32_t offset, int32_t origin) {
    return _lseek(descriptor, offset, origin);
}

int64_t runtimeLseeki64(int32_t descriptor, int64_t offset, int32_t origin) {
    return _lseeki64(descriptor, offset, origin);
}

int32_t runtimeFstat(int32_t descriptor, RuntimeStatus* status) {
    return _fstat64i32(descriptor, reinterpret_cast<struct _stat64i32*>(status));
}

int32_t runtimeFstati64(int32_t descriptor, RuntimeStatus64* status) {
    return _fstati64(descriptor, reinterpret_cast<struct _stati64*>(status));
}

int64_t runtimeFilelengthi64(int32_t descriptor) {
    return _filelengthi64(descriptor);
}

int32_t runtimeCommit(int32_t descriptor) {
    return _commit(descriptor);
}

int32_t runtimeMakeDir(const char* path) {
    return _mkdir(path);
}

int32_t runtimeRemoveFile(const char* path) {
    return _unlink(path);
}

int32_t runtimeCurrentDir(char* buffer, int32_t size) {
    return _getcwd(buffer, size) != nullptr ? 0 : -1;
}

int32_t lastErrorNumber() {
    return errno;
}
