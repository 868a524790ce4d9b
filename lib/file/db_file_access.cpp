// The root layers of the file object: fields, the run-time binding, and
// access, create, open, close and flush.

#include "file/db_file.h"
#include "file/file_messages.h"
#include "file/runtime_table.h"
#include "platform/runtime_files.h"
#include "text/bounded_text.h"
#include "text/bytes.h"

namespace {

// _sopen arguments in the run-time's documented values.
constexpr int32_t createFlags =
    runtimeOpenReadWrite | runtimeOpenCreate | runtimeOpenTruncate | runtimeOpenBinary; // 0x8302
constexpr int32_t openReadOnlyFlags =
    runtimeOpenReadOnly | runtimeOpenBinary | runtimeOpenRandom; // 0x8010
constexpr int32_t openReadWriteFlags =
    runtimeOpenReadWrite | runtimeOpenBinary | runtimeOpenRandom;                       // 0x8012
constexpr int32_t readWritePermission = runtimePermissionRead | runtimePermissionWrite; // 0x180

// Uses the bound _sopen entry when the run-time table has one, else the platform's runtimeSopen.
// Every open shares deny-none, so other descriptors may read and write the same file at the same
// time.
int32_t callSopen(const char* name, int32_t flags, int32_t permission) {
    dwSopenEntry sopen = runtimeEntryOr(dwRuntime._sopen, &runtimeSopen);
    return sopen(name, flags, runtimeShareDenyNone, permission);
}

} // namespace

// The message area and file name start blank, so Message and FileName can be read before any
// operation.
dwDbFileBase::dwDbFileBase() : readOnly(0), blocksReleased(0), blocksAllocated(0) {
    clearText(messageArea);
    clearText(fileName);
    zeroBytes(numberText, sizeof numberText);
}

dwDbFileBase::~dwDbFileBase() = default;

// Binding is tried only while dwRuntimeState is unknown. After that, every call returns true even
// if binding failed, because each operation falls back per entry through runtimeEntryOr.
bool dwDbFileWin::BindRuntime() {
    if (dwRuntimeState() != dwRuntimeBinding::unknown) {
        return true;
    }
    return dwRuntimeBind(messageArea);
}

dwDbFileAccess::dwDbFileAccess() : descriptor(-1), pendingWrite(0) {}

// A virtual call made in a destructor reaches only this layer's Close and FlushPending, so upper
// layers must close first; dwDbFileBuffer's destructor does this.
dwDbFileAccess::~dwDbFileAccess() {
    Close();
}

// Short-circuits: while no write-behind buffer is attached, FlushPending is not called at all.
bool dwDbFileAccess::FlushIfPending() {
    return pendingWrite == 0 || FlushPending();
}

bool dwDbFileAccess::Access(const char* name, uint32_t readCheck) {
    if (!BindRuntime()) {
        return false;
    }
    // Access normalises into a local buffer, so the fileName of an open file stays untouched. The
    // failure message names the caller's own spelling.
    char normalised[dwFileNameCapacity + 1];
    if (dwFileNameNormalize(name, normalised, messageArea) == nullptr) {
        return false;
    }
    dwAccessEntry access = runtimeEntryOr(dwRuntime._access, &runtimeAccess);
    if (access(normalised, readCheck != 0 ? runtimeAccessRead : runtimeAccessExists) == -1) {
        composeFailureOnName(messageArea, labelAccess, lastErrorNumber(), name);
        return false;
    }
    return true;
}

bool dwDbFileAccess::Create(const char* name, uint32_t closeAfter) {
    // Closing first writes out and releases any previous descriptor. Its result is ignored, and
    // when nothing was open Close fails without a message.
    Close();
    if (!BindRuntime()) {
        return false;
    }
    // Cleared after the Close, so a message left by that Close does not survive a successful
    // Create.
    clearText(messageArea);
    readOnly = 0;
    if (dwFileNameNormalize(name, fileName, messageArea) == nullptr) {
        return false;
    }
    descriptor = callSopen(fileName, createFlags, readWritePermission);
    if (descriptor == -1) {
        composeFailureOnName(messageArea, labelCreate, lastErrorNumber(), fileName);
        return false;
    }
    // With closeAfter, the file exists and is empty but the object ends closed. For example,
    // Create("x", dwCreateThenClose) leaves descriptor -1 and returns Close's result.
    return closeAfter != 0 ? Close() : true;
}

bool dwDbFileAccess::Open(const char* name, uint32_t readOnlyFlag, uint32_t append) {
    Close();
    // readOnly is recorded before the name is checked, so even a failing Open changes ReadOnly().
    // Unlike Create, the message area is not cleared first.
    readOnly = readOnlyFlag;
    if (dwFileNameNormalize(name, fileName, messageArea) == nullptr) {
        return false;
    }
    if (!BindRuntime()) {
        return false;
    }
    int32_t flags = readOnlyFlag != 0 ? openReadOnlyFlags : openReadWriteFlags;
    if (append != 0) {
        flags |= runtimeOpenAppend;
    }
    int32_t permission = readOnlyFlag != 0 ? runtimePermissionRead : readWritePermission;
    descriptor = callSopen(fileName, flags, permission);
    if (descriptor == -1) {
        composeFailureOnName(messageArea, labelOpen, lastErrorNumber(), fileName);
        return false;
    }
    return true;
}

bool dwDbFileAccess::Close() {
    if (!IsOpen()) {
        return false;
    }
    // Held write-behind bytes go out before the descriptor closes. A flush failure does not stop
    // the close, but it makes Close return false.
    bool flushed = FlushIfPending();
    dwCloseEntry close = runtimeEntryOr(dwRuntime._close, &runtimeClose);
    int32_t result = close(descriptor);
    // Reset even when close fails, so the object always ends closed and a second Close returns
    // false without a message.
    descriptor = -1;
    if (result == -1) {
        composeFailureNumber(messageArea, labelClose, lastErrorNumber());
        return false;
    }
    return flushed;
}

bool dwDbFileAccess::Flush() {
    if (!IsOpen()) {
        composeNotOpen(messageArea, labelFlush);
        return false;
    }
    if (!FlushIfPending()) {
        return false;
    }
    // _commit has no fallback: without the entry, Flush only writes out held bytes and returns
    // true.
    if (dwRuntime._commit != nullptr && dwRuntime._commit(descriptor) == -1) {
        composeLabelled(messageArea, labelFlush, {wordFailure, menuTo, "flush"});
        return false;
    }
    return true;
}
