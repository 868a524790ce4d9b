#pragma once
// Whether a Windows test program runs under Wine rather than on Windows
// itself, for the few cases where Wine's emulation differs from Windows.

#ifdef _WIN32
#include "support/windows_headers.h"
#endif

// Wine's own system library exports its version; Windows' does not.
inline bool runningUnderWine() {
#ifdef _WIN32
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}
