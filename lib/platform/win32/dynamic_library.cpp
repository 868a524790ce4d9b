// The loader calls on the system's loader. "MSVCRT.DLL" is the system's own
// run-time library, whose underscore file functions the file layer binds.
// The counters and the test switch are kept here, in front of the loader.

#include "platform/dynamic_library.h"

#include "platform/win32/system_loader.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string.h>

namespace {

// The run-time's entry points in the order of the run-time table, for the
// test switch that offers only the first few.
const char* const runtimeEntryNames[] = {
    "_access", "_sopen",  "_close",    "_locking",       "_read",   "_write", //
    "_lseek",  "_lseeki64", "_fstat", "_fstati64", "_filelengthi64", "_commit",
};

const char runtimeName[] = "MSVCRT.DLL";

constexpr int32_t runtimeEntryCount = static_cast<int32_t>(std::size(runtimeEntryNames));

void* runtimeModule = nullptr; // the run-time's handle once loaded
int32_t runtimeLoads = 0;
uint64_t lookups = 0;

bool runtimeLoadable = true;
int32_t runtimeOffered = runtimeEntryCount;

bool offeredByRuntime(const char* name) {
    for (int32_t at = runtimeOffered; at < runtimeEntryCount; at++) {
        if (std::strcmp(runtimeEntryNames[at], name) == 0) {
            return false;
        }
    }
    return true;
}

} // namespace

ModuleHandle LoadLibraryA(const char* name) {
    if (name == nullptr || *name == '\0') {
        return nullptr;
    }
    const bool isRuntime = _stricmp(name, runtimeName) == 0;
    if (isRuntime && !runtimeLoadable) {
        return nullptr;
    }
    void* module = systemLoadLibrary(name);
    if (module != nullptr && isRuntime) {
        runtimeModule = module;
        runtimeLoads++;
    }
    return static_cast<ModuleHandle>(module);
}

EntryPoint GetProcAddress(ModuleHandle module, const char* name) {
    lookups++;
    if (module == nullptr || name == nullptr) {
        return nullptr;
    }
    if (module == runtimeModule && !offeredByRuntime(name)) {
        return nullptr;
    }
    return reinterpret_cast<EntryPoint>(systemProcAddress(module, name));
}

bool FreeLibrary(ModuleHandle module) {
    if (module == nullptr) {
        return false;
    }
    if (module == runtimeModule && runtimeLoads > 0) {
        runtimeLoads--;
    }
    return systemFreeLibrary(module);
}

uint64_t entryPointLookups() {
    return lookups;
}

int32_t builtinRuntimeLoads() {
    return runtimeLoads;
}

void offerBuiltinRuntime(bool loadable, int32_t entryCount) {
    runtimeLoadable = loadable;
    runtimeOffered = std::clamp(entryCount, 0, runtimeEntryCount);
}
