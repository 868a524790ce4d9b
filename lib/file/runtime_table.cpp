#include "file/runtime_table.h"

#include "file/dll.h"
#include "text/bounded_text.h"
#include "text/heap_block.h"
#include "text/message.h"

#include <new>

dwRuntimeTable dwRuntime{};

namespace {

const char* const runtimeLibraryName = "msvcrt.dll";

dwRuntimeBinding state = dwRuntimeBinding::unknown;
dwDll* sharedDll = nullptr; // owned; made by the first binding

// Fills one entry unless it is set; a missing name copies the loader's
// message into the caller's area.
template <typename Entry> bool bindEntry(const char* name, Entry& slot, char* messageArea) {
    if (slot != nullptr) {
        return true;
    }
    EntryPoint found = sharedDll->Function(name);
    if (found == nullptr) {
        copyText(sharedDll->Message(), messageArea);
        return false;
    }
    slot = reinterpret_cast<Entry>(found);
    return true;
}

bool bindAllEntries(char* messageArea) {
    return bindEntry("_access", dwRuntime._access, messageArea) &&
           bindEntry("_sopen", dwRuntime._sopen, messageArea) &&
           bindEntry("_close", dwRuntime._close, messageArea) &&
           bindEntry("_locking", dwRuntime._locking, messageArea) &&
           bindEntry("_read", dwRuntime._read, messageArea) &&
           bindEntry("_write", dwRuntime._write, messageArea) &&
           bindEntry("_lseek", dwRuntime._lseek, messageArea) &&
           bindEntry("_lseeki64", dwRuntime._lseeki64, messageArea) &&
           bindEntry("_fstat", dwRuntime._fstat, messageArea) &&
           bindEntry("_fstati64", dwRuntime._fstati64, messageArea) &&
           bindEntry("_filelengthi64", dwRuntime._filelengthi64, messageArea) &&
           bindEntry("_commit", dwRuntime._commit, messageArea);
}

dwDbFileWinCleanup releaseAtExit;

} // namespace

dwRuntimeBinding dwRuntimeState() {
    return state;
}

bool dwRuntimeBind(char* messageArea) {
    if (state != dwRuntimeBinding::unknown) {
        return state == dwRuntimeBinding::bound;
    }
    state = dwRuntimeBinding::failed;
    if (sharedDll == nullptr) {
        sharedDll = allocationRefused() ? nullptr : new (std::nothrow) dwDll;
        if (!checkMemory(sharedDll, messageArea)) {
            return false;
        }
    }
    if (!sharedDll->Load(runtimeLibraryName)) {
        copyText(sharedDll->Message(), messageArea);
        return false;
    }
    if (!bindAllEntries(messageArea)) {
        return false;
    }
    state = dwRuntimeBinding::bound;
    return true;
}

void dwRuntimeRelease() {
    delete sharedDll;
    sharedDll = nullptr;
}

dwDbFileWinCleanup::~dwDbFileWinCleanup() {
    dwRuntimeRelease();
}
