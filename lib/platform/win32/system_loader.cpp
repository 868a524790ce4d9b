#include "platform/win32/system_loader.h"

#include <windows.h>

void* systemLoadLibrary(const char* name) {
    return reinterpret_cast<void*>(LoadLibraryA(name));
}

void* systemProcAddress(void* module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

bool systemFreeLibrary(void* module) {
    return FreeLibrary(static_cast<HMODULE>(module)) != 0;
}
