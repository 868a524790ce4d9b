#include "platform/command_line.h"

#include <windows.h>

#include <shellapi.h>

namespace {

// The flags of WideCharToMultiByte for the ANSI code page: no look-alikes,
// and report every character that needs the default one. A UTF-8 code page
// takes neither; there only an unpaired surrogate fails to convert.
struct Conversion {
    UINT codePage;
    DWORD flags;
    bool reportsDefault;
};

Conversion ansiConversion() {
    const UINT codePage = GetACP();
    if (codePage == CP_UTF8) {
        return {codePage, WC_ERR_INVALID_CHARS, false};
    }
    return {codePage, WC_NO_BEST_FIT_CHARS, true};
}

// How one argument converts: the bytes of its ANSI form, its NUL included
// (0 when it cannot be converted at all), the flags that give that form, and
// whether every character came through.
struct ArgumentForm {
    int32_t size;
    DWORD flags;
    bool exact;
};

ArgumentForm ansiForm(const Conversion& conversion, const wchar_t* text) {
    BOOL usedDefault = FALSE;
    const int size =
        WideCharToMultiByte(conversion.codePage, conversion.flags, text, -1, nullptr, 0, nullptr,
                            conversion.reportsDefault ? &usedDefault : nullptr);
    if (size == 0 && !conversion.reportsDefault) {
        // An unpaired surrogate in UTF-8: the lossy form, marked inexact.
        return {WideCharToMultiByte(conversion.codePage, 0, text, -1, nullptr, 0, nullptr, nullptr),
                0, false};
    }
    return {size, conversion.flags, size > 0 && usedDefault == FALSE};
}

} // namespace

// One block from the process heap holds the vector, the flags and the texts;
// it lives as long as the process.
ProcessCommandLine readCommandLine(int32_t count, char** vector) {
    const ProcessCommandLine given = {count, vector, nullptr};
    int wideCount = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wideCount);
    if (wide == nullptr) {
        return given;
    }
    if (wideCount != count || count <= 0) {
        LocalFree(wide);
        return given;
    }
    const Conversion conversion = ansiConversion();
    const auto arguments = static_cast<size_t>(count);
    size_t textBytes = 0;
    for (size_t i = 0; i < arguments; i++) {
        const ArgumentForm form = ansiForm(conversion, wide[i]);
        if (form.size <= 0) {
            LocalFree(wide);
            return given;
        }
        textBytes += static_cast<size_t>(form.size);
    }
    const size_t vectorBytes = (arguments + 1) * sizeof(char*);
    void* block = HeapAlloc(GetProcessHeap(), 0, vectorBytes + arguments + textBytes);
    if (block == nullptr) {
        LocalFree(wide);
        return given;
    }
    auto** texts = static_cast<char**>(block);
    auto* flags = static_cast<uint8_t*>(block) + vectorBytes;
    char* next = reinterpret_cast<char*>(flags + arguments);
    for (size_t i = 0; i < arguments; i++) {
        const ArgumentForm form = ansiForm(conversion, wide[i]);
        (void)WideCharToMultiByte(conversion.codePage, form.flags, wide[i], -1, next, form.size,
                                  nullptr, nullptr);
        texts[i] = next;
        flags[i] = form.exact ? 0 : 1;
        next += form.size;
    }
    texts[arguments] = nullptr;
    LocalFree(wide);
    return {count, texts, flags};
}
