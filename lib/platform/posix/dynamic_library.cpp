// The loader stand-ins: the built-in run-time module, or the system loader.

#include "platform/dynamic_library.h"

#include "platform/runtime_files.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <iterator>
#include <new>
#include <strings.h>

struct LoadedModule {
    void* system; // the system loader's handle; null for the built-in module
};

namespace {

struct NamedEntry {
    const char* name;
    EntryPoint address;
};

template <typename Function> EntryPoint entry(Function* function) noexcept {
    return reinterpret_cast<EntryPoint>(function);
}

// The built-in run-time module, in the order of the run-time table.
const NamedEntry runtimeEntries[] = {
    {"_access", entry(&runtimeAccess)},               // 0
    {"_sopen", entry(&runtimeSopen)},                 // 1
    {"_close", entry(&runtimeClose)},                 // 2
    {"_locking", entry(&runtimeLocking)},             // 3
    {"_read", entry(&runtimeRead)},                   // 4
    {"_write", entry(&runtimeWrite)},                 // 5
    {"_lseek", entry(&runtimeLseek)},                 // 6
    {"_lseeki64", entry(&runtimeLseeki64)},           // 7
    {"_fstat", entry(&runtimeFstat)},                 // 8
    {"_fstati64", entry(&runtimeFstati64)},           // 9
    {"_filelengthi64", entry(&runtimeFilelengthi64)}, // 10
    {"_commit", entry(&runtimeCommit)},               // 11
};

const char builtinRuntimeName[] = "MSVCRT.DLL";

constexpr int32_t builtinEntryCount = static_cast<int32_t>(std::size(runtimeEntries));

LoadedModule builtinRuntime{nullptr};
int32_t builtinLoads = 0;
uint64_t lookups = 0;

// What the built-in module offers; only tests narrow it (offerBuiltinRuntime).
bool builtinLoadable = true;
int32_t builtinOffered = builtinEntryCount; // entries found, from the first

} // namespace

ModuleHandle LoadLibraryA(const char* name) {
    if (name == nullptr || *name == '\0') {
        return nullptr;
    }
    if (strcasecmp(name, builtinRuntimeName) == 0) {
        if (!builtinLoadable) {
            return nullptr;
        }
        builtinLoads++;
        return &builtinRuntime;
    }
    void* system = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (system == nullptr) {
        return nullptr;
    }
    LoadedModule* module = new (std::nothrow) LoadedModule{system};
    if (module == nullptr) {
        dlclose(system);
    }
    return module;
}

EntryPoint GetProcAddress(ModuleHandle module, const char* name) {
    lookups++;
    if (module == nullptr || name == nullptr) {
        return nullptr;
    }
    if (module == &builtinRuntime) {
        for (int32_t at = 0; at < builtinOffered; at++) {
            if (std::strcmp(runtimeEntries[at].name, name) == 0) {
                return runtimeEntries[at].address;
            }
        }
        return nullptr;
    }
    return reinterpret_cast<EntryPoint>(dlsym(module->system, name));
}

bool FreeLibrary(ModuleHandle module) {
    if (module == nullptr) {
        return false;
    }
    if (module == &builtinRuntime) {
        if (builtinLoads > 0) {
            builtinLoads--;
        }
        return true;
    }
    bool closed = dlclose(module->system) == 0;
    delete module;
    return closed;
}

uint64_t entryPointLookups() {
    return lookups;
}

int32_t builtinRuntimeLoads() {
    return builtinLoads;
}

void offerBuiltinRuntime(bool loadable, int32_t entryCount) {
    builtinLoadable = loadable;
    builtinOffered = std::clamp(entryCount, 0, builtinEntryCount);
}
