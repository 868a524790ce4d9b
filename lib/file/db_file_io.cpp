// Reading, writing, locking and positioning on an open file object.

#include "file/db_file.h"
#include "file/file_messages.h"
#include "file/runtime_table.h"
#include "platform/runtime_files.h"
#include "text/bounded_text.h"
#include "text/char_class.h"
#include "text/message.h"

namespace {

// The message area, or null (no message at all) when a quiet tag is given.
char* messagesUnlessQuiet(const char* quietTag, char* messageArea) {
    // Any non-blank tag silences the operation, whatever its text.
    return isBlank(quietTag) ? messageArea : nullptr;
}

// "<label>: failure to <verb> <size> bytes"
void composeFailureTo(char* messageArea, const char* label, WordPosition verb, int32_t size) {
    composeLabelled(messageArea, label, {wordFailure, menuTo, verb, size, wordBytes});
}

// "<label> < 0"
void composeBelowZero(char* messageArea, const char* label) {
    composeMessage(messageArea, {label, punctLess, punctZero});
}

// "<label> went eof"
void composeWentEof(char* messageArea, const char* label) {
    composeMessage(messageArea, {label, "went", "eof"});
}

} // namespace

dwDbFileIo::dwDbFileIo() : bytesWritten(0), lineEndBytes(0) {}

bool dwDbFileIo::Read(void* buffer, int32_t size, int32_t* count) {
    // Zeroed first, so a failing call never leaves a stale count.
    if (count != nullptr) {
        *count = 0;
    }
    if (buffer == nullptr || size < 1) {
        composeNullDataSize(messageArea, labelRead, size);
        return false;
    }
    if (!IsOpen()) {
        composeNotOpen(messageArea, labelRead);
        return false;
    }
    // Held write-behind bytes are written before reading, so the read sees data this object wrote
    // earlier.
    if (!FlushIfPending()) {
        return false;
    }
    dwReadEntry read = runtimeEntryOr(dwRuntime._read, &runtimeRead);
    // A result of 0 means end of file and still returns true; a read loop must stop on a count of
    // 0.
    int32_t got = read(descriptor, buffer, static_cast<uint32_t>(size));
    if (got < 0) {
        composeFailureTo(messageArea, labelRead, menuRead, size);
        return false;
    }
    if (count != nullptr) {
        *count = got;
    }
    return true;
}

// No pending-buffer check here. dwDbFileBuffer overrides Write to hold bytes, and its FlushPending
// calls this base Write directly.
bool dwDbFileIo::Write(const void* data, int32_t size) {
    if (data == nullptr || size < 1) {
        composeNullDataSize(messageArea, labelWrite, size);
        return false;
    }
    if (!IsOpen()) {
        composeNotOpen(messageArea, labelWrite);
        return false;
    }
    dwWriteEntry write = runtimeEntryOr(dwRuntime._write, &runtimeWrite);
    // Only -1 counts as failure. A short count passes as success, and bytesWritten still grows by
    // the full size.
    if (write(descriptor, data, static_cast<uint32_t>(size)) == -1) {
        composeFailureTo(messageArea, labelWrite, menuWrite, size);
        return false;
    }
    // A 32-bit sum that wraps past 2 GiB written, as the field's width gives,
    // instead of overflowing a signed integer.
    bytesWritten =
        static_cast<int32_t>(static_cast<uint32_t>(bytesWritten) + static_cast<uint32_t>(size));
    return true;
}

// Unlike Read and Seek, Lock does not write out held bytes first.
bool dwDbFileIo::Lock(int32_t length) {
    if (!IsOpen()) {
        composeNotOpen(messageArea, labelLock);
        return false;
    }
    // Without the run-time's entry the standard kind counts from offset 0.
    int32_t result = dwRuntime._locking != nullptr
                         ? dwRuntime._locking(descriptor, runtimeLockWait, length)
                         : runtimeLockFromStart(descriptor, length);
    if (result == -1) {
        composeFailureNumber(messageArea, labelLock, lastErrorNumber());
        return false;
    }
    return true;
}

bool dwDbFileIo::Unlock(const char* quietTag, int32_t length) {
    char* area = messagesUnlessQuiet(quietTag, messageArea);
    if (!IsOpen()) {
        composeNotOpen(area, labelUnlock);
        return false;
    }
    // Unlike Lock, Unlock has no fallback call; without _locking it fails whatever Lock did.
    if (dwRuntime._locking == nullptr) {
        composeLabelled(area, menuWord(word(menuLock)), {wordNull, menuData});
        return false;
    }
    if (dwRuntime._locking(descriptor, runtimeUnlock, length) == -1) {
        composeFailureNumber(area, labelUnlock, lastErrorNumber());
        return false;
    }
    return true;
}

// The negative-start check comes first and needs no open file. Held writes go out last, just
// before the seek, so the position moves over bytes that are already in the file.
bool dwDbFileSeek::ReadyToSeek(const char* label, bool negativeStart, char* area) {
    if (negativeStart) {
        composeBelowZero(area, label);
        return false;
    }
    if (!IsOpen()) {
        composeNotOpen(area, label);
        return false;
    }
    return FlushIfPending();
}

int32_t dwDbFileSeek::Seek(int32_t offset, const char* quietTag, int32_t origin) {
    char* area = messagesUnlessQuiet(quietTag, messageArea);
    // Only origin 0 rejects a negative offset. Seek(-10, "", dwSeekEnd) goes to lseek and, for a
    // 100-byte file, returns 90.
    if (!ReadyToSeek(labelSeek, origin == dwSeekStart && offset < 0, area)) {
        return -1;
    }
    dwLseekEntry lseek = runtimeEntryOr(dwRuntime._lseek, &runtimeLseek);
    int32_t position = lseek(descriptor, offset, origin);
    if (position == -1) {
        composeFailureNumber(area, labelSeek, lastErrorNumber());
        // The offset follows the error number, as in "Seek failure <n> 4096".
        appendWords(area, {offset});
        return -1;
    }
    // An absolute seek must land exactly on offset; otherwise the result is -1, although the file
    // position may already have moved.
    if (origin == dwSeekStart && position != offset) {
        composeWentEof(area, labelSeek);
        return -1;
    }
    return position;
}

int32_t dwDbFileSeek::StatField(int32_t which) {
    if (!IsOpen()) {
        composeNotOpen(messageArea, labelFstat);
        return -1;
    }
    RuntimeStatus status{};
    dwFstatEntry fstat = runtimeEntryOr(dwRuntime._fstat, &runtimeFstat);
    if (fstat(descriptor, &status) != 0) {
        composeMessage(messageArea, {labelFstat, wordFailure});
        return -1;
    }
    switch (which) {
    case dwStatSize:
        return status.size;
    case dwStatChangeTime:
        // Times are cut to 32 bits by the cast.
        return static_cast<int32_t>(status.changeTime);
    case dwStatModifyTime:
        return static_cast<int32_t>(status.modifyTime);
    case dwStatAccessTime:
        return static_cast<int32_t>(status.accessTime);
    default:
        appendWords(messageArea, {phraseWrongData, which});
        return -1;
    }
}

int64_t dwDbFileSeek::Seek64(int32_t offsetLow, int32_t offsetHigh, const char* quietTag,
                             int32_t origin) {
    char* area = messagesUnlessQuiet(quietTag, messageArea);
    // The low half is taken unsigned. High 1 with low 0 gives 4294967296; high 0 with low -1 gives
    // 4294967295, not -1.
    const int64_t offset =
        static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(offsetHigh)) << 32) |
                             static_cast<uint32_t>(offsetLow));
    // A negative combined offset means the high half's top bit is set; it is refused only for
    // origin 0.
    if (!ReadyToSeek(labelSeek64, origin == dwSeekStart && offset < 0, area)) {
        return -1;
    }
    // Without the 64-bit entry only the low half reaches the 32-bit seek,
    // and the result's high half is its sign.
    int64_t position = dwRuntime._lseeki64 != nullptr
                           ? dwRuntime._lseeki64(descriptor, offset, origin)
                           : runtimeLseek(descriptor, offsetLow, origin);
    if (position == -1) {
        composeFailureNumber(area, labelSeek64, lastErrorNumber());
        return -1;
    }
    // With the 32-bit fallback, an origin-0 offset that has a non-zero high half cannot match the
    // returned position. It ends in "Seek64 went eof" unless lseek itself fails.
    if (origin == dwSeekStart && position != offset) {
        composeWentEof(area, labelSeek64);
        return -1;
    }
    return position;
}

int64_t dwDbFileSeek::Length64() {
    if (!IsOpen()) {
        composeNotOpen(messageArea, labelFileLength64);
        return -1;
    }
    if (dwRuntime._filelengthi64 == nullptr) {
        composeMessage(messageArea, {menuFile, "size64", phraseNotAvailable});
        return -1;
    }
    int64_t length = dwRuntime._filelengthi64(descriptor);
    // The negative value is returned unchanged, so a failure may be any value below 0, not only
    // -1.
    if (length < 0) {
        composeMessage(messageArea, {labelFileLength64, wordFailure});
    }
    return length;
}
