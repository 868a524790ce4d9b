#pragma once
// The few POSIX calls the tests use for their own set-up (environment
// settings, temporary folders), on the Windows run-time, so that one test
// source serves both systems. The Windows build includes it in every test.

#include <cstdlib>
#include <cstring>
#include <direct.h>
#include <io.h>

inline int setenv(const char* name, const char* value, int overwrite) {
    if (overwrite == 0 && std::getenv(name) != nullptr) {
        return 0;
    }
    return _putenv_s(name, value);
}

// An empty value removes the setting on Windows.
inline int unsetenv(const char* name) {
    return _putenv_s(name, "");
}

inline char* mkdtemp(char* pattern) {
    if (_mktemp_s(pattern, std::strlen(pattern) + 1) != 0) {
        return nullptr;
    }
    return _mkdir(pattern) == 0 ? pattern : nullptr;
}
