// Standard input in binary mode: in text mode the run-time would turn CR LF
// into LF and stop at Ctrl-Z, and a print job must come through unchanged.

#include "platform/input_reader.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

void switchInputToBinary() {
    static bool switched = false;
    if (!switched) {
        _setmode(0, _O_BINARY);
        switched = true;
    }
}

} // namespace

int64_t readInputChunk(char* buffer, int64_t size) {
    switchInputToBinary();
    int64_t filled = 0;
    while (filled < size) {
        // One read takes at most what an unsigned int counts.
        const int64_t wanted = size - filled < 0x40000000 ? size - filled : 0x40000000;
        const int got = _read(0, buffer + filled, static_cast<unsigned int>(wanted));
        if (got == 0) {
            break;
        }
        if (got < 0) {
            return -1;
        }
        filled += got;
    }
    return filled;
}

// A console program started without input has no standard handle, or one
// the system no longer knows (GetFileType fails on it). Any other handle,
// a file's included, is input.
bool standardInputOpen() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE) {
        return false;
    }
    SetLastError(NO_ERROR);
    const DWORD type = GetFileType(input);
    if (type == FILE_TYPE_UNKNOWN) {
        return GetLastError() == NO_ERROR;
    }
    return true;
}
