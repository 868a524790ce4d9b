// The growable buffer: additive growth, zero tail, zeroed before freeing.

#include "text/buffer_dynamic.h"

#include "platform/memory_wipe.h"
#include "text/bounded_text.h"
#include "text/bytes.h"
#include "text/char_class.h"
#include "text/heap_block.h"
#include "text/message.h"
#include "text/numbers.h"
#include "text/text_shaping.h"
#include "text/vocabulary.h"

namespace {

const char* const className = "dwBufferDynamic";

// Words of the progress text that the vocabulary does not hold.
const char* const receivedWord = "received";
const char* const chunkWord = "chunk";

} // namespace

dwBufferDynamic::dwBufferDynamic()
    : initialSize(16384), growthStep(65536), storage(nullptr), capacity(0), length(0) {
    clearText(message);
}

dwBufferDynamic::~dwBufferDynamic() {
    Release();
}

void dwBufferDynamic::Fail(const char* operation, bool wrongData) {
    if (wrongData) {
        composeMessage(message, {className, operation, phraseWrongData});
        return;
    }
    // "NULL data" as nullData composes it, behind the class and operation.
    char nullText[64];
    clearText(nullText);
    nullData(nullText);
    terminateText(nullText);
    composeMessage(message, {className, operation, nullText});
    appendNumberWord(0, message);
}

// A zeroed block of size bytes, or null with "newDwCopy not enough memory
// size=<size> dwBufferDynamic".
char* dwBufferDynamic::NewStorage(int64_t size) {
    char* block = nullptr;
    if (size > maxBlockSize) {
        notEnoughMemoryFor("newDwCopy", size, message);
    } else {
        block = newDwCopy(nullptr, static_cast<int32_t>(size), message, nullptr);
    }
    if (block == nullptr) {
        appendWord(className, message);
        return nullptr;
    }
    zeroBytes(block, static_cast<int32_t>(size));
    return block;
}

// Sizes are computed in 64 bits: a count near 4 GiB must not wrap around to
// a small block. Anything past the largest block fails like an allocation.
bool dwBufferDynamic::Alloc(uint32_t count) {
    if (count == 0) {
        Fail("Alloc", false);
        return false;
    }
    if (storage != nullptr) {
        Fail("Alloc", true);
        return false;
    }
    const int64_t wanted = int64_t{count} + 1;
    const int64_t size = wanted > initialSize ? wanted : int64_t{initialSize};
    char* block = NewStorage(size);
    if (block == nullptr) {
        return false;
    }
    storage = block;
    capacity = static_cast<uint32_t>(size);
    length = 0;
    return true;
}

bool dwBufferDynamic::Realloc(uint32_t count) {
    if (count == 0) {
        Fail("Realloc", false);
        return false;
    }
    if (storage == nullptr) {
        Fail("Realloc", true);
        return false;
    }
    const int64_t wanted = int64_t{count} + 1;
    const int64_t step = wanted > growthStep ? wanted : int64_t{growthStep};
    const int64_t size = int64_t{capacity} + step;
    char* block = NewStorage(size);
    if (block == nullptr) {
        return false;
    }
    moveBytes(storage, block, static_cast<int32_t>(capacity));
    releaseWiped(storage, static_cast<int32_t>(capacity));
    storage = block;
    capacity = static_cast<uint32_t>(size);
    return true;
}

bool dwBufferDynamic::MakeRoom(const void* data, uint32_t count) {
    if (data == nullptr || count == 0) {
        Fail("Add", false);
        return false;
    }
    if (storage == nullptr) {
        return Alloc(count);
    }
    // Grow while fewer than three places would stay free: the zero tail.
    if (int64_t{length} + count >= int64_t{capacity} - 2) {
        return Realloc(count);
    }
    return true;
}

bool dwBufferDynamic::Reserve(uint32_t count) {
    // MakeRoom looks only at whether data is given; there are no bytes here.
    const char none = '\0';
    return MakeRoom(&none, count);
}

// "received 20 bytes, chunk 5 from Server" (the name keeps its case).
void dwBufferDynamic::WriteProgress(uint32_t count, char* progressText,
                                    const char* sourceName) const {
    if (progressText == nullptr) {
        return;
    }
    copyText(receivedWord, progressText);
    appendNumberWord(length, progressText);
    appendWord(word(wordBytes), progressText);
    appendText(punctuation(punctComma), progressText);
    appendWord(chunkWord, progressText);
    appendNumberWord(count, progressText);
    if (!isBlank(sourceName)) {
        appendWord(menuWord(word(menuFrom)), progressText);
        lowerText(progressText);
        appendWord(sourceName, progressText);
    }
}

bool dwBufferDynamic::Add(const void* data, uint32_t count, char* progressText,
                          const char* sourceName) {
    return Put(data, count, -1, progressText, sourceName);
}

bool dwBufferDynamic::Insert(const void* data, uint32_t count, int32_t position, char* progressText,
                             const char* sourceName) {
    return Put(data, count, position, progressText, sourceName);
}

// The buffer's own bytes are read from a copy: growth frees the block they
// are in, and an insert moves them up, both before they would be read.
bool dwBufferDynamic::Put(const void* data, uint32_t count, int32_t position, char* progressText,
                          const char* sourceName) {
    char* aside = nullptr;
    if (!SetAside(data, count, &aside)) {
        return false;
    }
    const void* source = aside != nullptr ? aside : data;
    const bool placed = MakeRoom(source, count);
    if (placed) {
        Place(source, count, position);
        WriteProgress(count, progressText, sourceName);
    }
    releaseWiped(aside, static_cast<int32_t>(count));
    return placed;
}

bool dwBufferDynamic::SetAside(const void* data, uint32_t count, char** aside) {
    *aside = nullptr;
    const auto address = reinterpret_cast<uintptr_t>(data);
    const auto start = reinterpret_cast<uintptr_t>(storage);
    if (storage == nullptr || count == 0 || address < start || address >= start + capacity) {
        return true;
    }
    // Bytes from inside the storage cannot run past its end, so the count fits.
    *aside = newDwBuffer(static_cast<int32_t>(count), message, false, className);
    if (*aside == nullptr) {
        return false;
    }
    moveBytes(data, *aside, static_cast<int32_t>(count));
    return true;
}

void dwBufferDynamic::Place(const void* data, uint32_t count, int32_t position) {
    if (position >= 0 && static_cast<uint32_t>(position) < length) {
        char* at = storage + position;
        moveBytes(at, at + count, static_cast<int32_t>(length - static_cast<uint32_t>(position)));
        moveBytes(data, at, static_cast<int32_t>(count));
    } else {
        moveBytes(data, storage + length, static_cast<int32_t>(count));
    }
    length += count;
}

bool dwBufferDynamic::AddText(const char* text, char* messageArea, uint32_t count) {
    if (count == 0) {
        count = static_cast<uint32_t>(rawLength(text));
    }
    if (count == 0) {
        return true;
    }
    if (!Add(text, count, nullptr, nullptr)) {
        copyText(message, messageArea);
        return false;
    }
    return true;
}

char* dwBufferDynamic::Contents(uint32_t* count) {
    if (count != nullptr) {
        *count = storage != nullptr ? length : 0;
    }
    if (storage == nullptr || length == 0) {
        nullData(message);
    }
    return storage;
}

// Leaving old bytes behind the new length would let a later, shorter content
// read on into them as text, so the bytes are zeroed in either case.
void dwBufferDynamic::Reset([[maybe_unused]] bool wipe) {
    if (length != 0) {
        wipeMemory(storage, static_cast<int32_t>(length));
    }
    length = 0;
}

void dwBufferDynamic::Truncate(uint32_t count) {
    if (count >= length) {
        return;
    }
    wipeMemory(storage + count, static_cast<int32_t>(length - count));
    length = count;
}

void dwBufferDynamic::Release() {
    releaseWiped(storage, static_cast<int32_t>(length));
    storage = nullptr;
    capacity = 0;
    length = 0;
}
