// The upper layers of the file object: the line buffer's owner, the
// write-behind buffer, and text writes.

#include "file/db_file.h"
#include "text/bounded_text.h"
#include "text/buffer_dynamic.h"
#include "text/heap_block.h"
#include "text/vocabulary.h"

dwDbFileIoHigh::dwDbFileIoHigh() : lineBuffer(nullptr) {}

dwDbFileIoHigh::~dwDbFileIoHigh() {
    releaseBlock(lineBuffer);
}

dwDbFileBuffer::dwDbFileBuffer() : flushThreshold(0), writeBehind(nullptr) {}

dwDbFileBuffer::~dwDbFileBuffer() {
    // Close runs here, where this layer's FlushPending is still reached by the virtual call, so
    // held bytes reach the file before the buffer is deleted. The base destructor's later Close
    // finds nothing open.
    Close();
    delete writeBehind; // zeroes what it held
}

bool dwDbFileBuffer::Write(const void* data, int32_t size) {
    if (writeBehind == nullptr) {
        return dwDbFileIo::Write(data, size);
    }
    // A failing Add copies the buffer's own message, and nothing is written to the file.
    if (!writeBehind->Add(data, static_cast<uint32_t>(size), nullptr, nullptr)) {
        copyText(writeBehind->Message(), messageArea);
        return false;
    }
    // With threshold 4096, a 100-byte Write returns with 100 bytes held. The Write that brings the
    // held length to 4096 or more writes all held bytes at once.
    if (flushThreshold == 0 || writeBehind->Length() < flushThreshold) {
        return true;
    }
    return FlushPending();
}

bool dwDbFileBuffer::FlushPending() {
    if (writeBehind == nullptr || writeBehind->Length() == 0) {
        return true;
    }
    uint32_t held = 0;
    const char* bytes = writeBehind->Contents(&held);
    // The base Write is called so the held bytes are not added back into the buffer. On failure
    // they stay held for a later try.
    if (!dwDbFileIo::Write(bytes, static_cast<int32_t>(held))) {
        return false;
    }
    writeBehind->Reset(true);
    return true;
}

bool dwDbFileLink::WriteString(const char* text) {
    int32_t length = rawLength(text);
    // A zero length succeeds without a call, since Write rejects a size below 1.
    return length == 0 || Write(text, length);
}

bool dwDbFileLink::WriteText(const char* text) {
    int32_t length = textLength(text);
    return length == 0 || Write(text, length);
}

bool dwDbFileLink::WriteNl() {
    if (!Write(word(wordCrLf), 2)) {
        return false;
    }
    // Counts only line ends that were written successfully.
    lineEndBytes += 2;
    return true;
}

bool dwFileAccessible(const char* name, uint32_t readCheck) {
    dwDbFileLink probe;
    return probe.Access(name, readCheck);
}
