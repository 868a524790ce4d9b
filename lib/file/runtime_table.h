#pragma once
// The run-time table: twelve low-level file functions of the run-time
// library "msvcrt.dll", bound once per process on the first Access, Create
// or Open of a file object and used through these pointers from then on.
//
// Binding state: unknown -> bound, or failed; never revisited. After a
// failed binding the entries found before the failure stay in use. Where an
// entry is null, access, open, close, read, write, seek and fstat take the
// platform's own function (runtimeEntryOr; on this platform both act on the
// same descriptors, so a partly bound table mixes safely), Lock locks from
// offset 0 and Seek64 seeks with 32 bits; Flush skips the commit, and Unlock
// and Length64 fail (file/db_file.h gives their messages). The shared
// library object is released at exit by the static guard dwDbFileWinCleanup;
// the pointers are not cleared, since the built-in module stays valid until
// the process ends.

#include "platform/runtime_files.h"

#include <cstdint>
#include <type_traits>

using dwAccessEntry = int32_t (*)(const char* path, int32_t mode);
using dwSopenEntry = int32_t (*)(const char* path, int32_t openFlags, int32_t shareMode,
                                 int32_t permission);
using dwCloseEntry = int32_t (*)(int32_t descriptor);
using dwLockingEntry = int32_t (*)(int32_t descriptor, int32_t mode, int32_t length);
using dwReadEntry = int32_t (*)(int32_t descriptor, void* buffer, uint32_t size);
using dwWriteEntry = int32_t (*)(int32_t descriptor, const void* data, uint32_t size);
using dwLseekEntry = int32_t (*)(int32_t descriptor, int32_t offset, int32_t origin);
using dwLseeki64Entry = int64_t (*)(int32_t descriptor, int64_t offset, int32_t origin);
using dwFstatEntry = int32_t (*)(int32_t descriptor, RuntimeStatus* status);
using dwFstati64Entry = int32_t (*)(int32_t descriptor, RuntimeStatus64* status);
using dwFilelengthi64Entry = int64_t (*)(int32_t descriptor);
using dwCommitEntry = int32_t (*)(int32_t descriptor);

// The entries in binding order, each null until bound. Meanings:
// _access 0 when the path allows mode (0 exists, 4 readable), else -1;
// _sopen a descriptor or -1; _locking mode 1 waits for a lock, 0 unlocks,
// length bytes from the current position; _read bytes read (0 at the end)
// or -1; _write bytes written or -1; _lseek/_lseeki64 the new position or
// -1; _fstat/_fstati64 0 with the record filled; _filelengthi64 the length
// or -1; _commit 0 once the data is on disk.
struct dwRuntimeTable {
    dwAccessEntry _access;
    dwSopenEntry _sopen;
    dwCloseEntry _close;
    dwLockingEntry _locking;
    dwReadEntry _read;
    dwWriteEntry _write;
    dwLseekEntry _lseek;
    dwLseeki64Entry _lseeki64;
    dwFstatEntry _fstat;
    dwFstati64Entry _fstati64; // bound with the others; no operation calls it
    dwFilelengthi64Entry _filelengthi64;
    dwCommitEntry _commit;
};

// Process-wide; all null at start.
extern dwRuntimeTable dwRuntime;

// The bound entry, or the platform's own function while it is null:
// runtimeEntryOr(dwRuntime._read, &runtimeRead).
template <typename Entry>
Entry runtimeEntryOr(Entry bound, std::type_identity_t<Entry> platformFunction) {
    return bound != nullptr ? bound : platformFunction;
}

enum class dwRuntimeBinding { unknown, failed, bound };

dwRuntimeBinding dwRuntimeState();

// While the state is unknown: the state becomes failed, the shared dwDll is
// made and loads "msvcrt.dll", and the twelve entries are filled in table
// order; at the first one missing the rest stay null. With all twelve the
// state becomes bound. Failures write "not enough memory", "dll not found
// (MSVCRT.DLL)" or "dll function not found: <name> (MSVCRT.DLL)" into the
// caller's message area (a file object passes its own, so the table needs
// no knowledge of file objects). Once the state is known the result is that state
// at once (true for bound) and nothing is written.
[[nodiscard]] bool dwRuntimeBind(char* messageArea);

// Destroys the shared dwDll, which gives the library back to the loader.
void dwRuntimeRelease();

// Guard object: one static instance releases the shared dwDll at exit.
class dwDbFileWinCleanup {
  public:
    dwDbFileWinCleanup() = default;
    virtual ~dwDbFileWinCleanup();
    dwDbFileWinCleanup(const dwDbFileWinCleanup&) = delete;
    dwDbFileWinCleanup& operator=(const dwDbFileWinCleanup&) = delete;
};
