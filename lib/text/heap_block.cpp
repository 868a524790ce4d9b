// Allocation with a composed failure message instead of an exception.

#include "text/heap_block.h"

#include "platform/memory_release.h"
#include "platform/memory_wipe.h"
#include "text/bounded_text.h"
#include "text/char_class.h"
#include "text/message.h"
#include "text/vocabulary.h"

#include <cstdlib>

namespace {

const char* const newDwBufferName = "newDwBuffer";
const char* const newDwCopyName = "newDwCopy";

// " (context)" after the message when a non-blank context is given.
void appendContext(const char* context, char* messageArea) {
    if (isBlank(context)) {
        return;
    }
    appendWord(punctuation(punctOpenParen), messageArea);
    appendText(context, messageArea);
    appendText(punctuation(punctCloseParenBlank), messageArea);
}

} // namespace

void notEnoughMemoryFor(const char* allocator, int64_t size, char* messageArea) {
    // "not enough memory" as notEnoughMemory composes it, behind the allocator's name.
    char reason[64];
    clearText(reason);
    (void)notEnoughMemory(reason);
    terminateText(reason);
    composeMessage(messageArea,
                   {allocator, reason, wordSize, touching(punctEquals), touching(size)});
}

char* newDwBuffer(int32_t size, char* messageArea, bool zeroFill, const char* context) {
    if (size < 1) {
        composeMessage(messageArea, {wordNeed, wordSize});
        appendContext(context, messageArea);
        return nullptr;
    }
    const auto bytes = static_cast<std::size_t>(size);
    char* block = nullptr;
    if (!allocationRefused()) {
        block = static_cast<char*>(zeroFill ? std::calloc(bytes, 1) : std::malloc(bytes));
        adviseLargeBlock(block, size);
    }
    if (block == nullptr) {
        notEnoughMemoryFor(newDwBufferName, size, messageArea);
        appendContext(context, messageArea);
    }
    return block;
}

char* newDwCopy(const char* source, int32_t length, char* messageArea, const char* context) {
    int64_t size = length;
    if (source != nullptr && length == 0) {
        size = int64_t{rawLength(source)} + 1;
    } else if (source != nullptr && length < 0) {
        size = int64_t{textLength(source)} + 1;
    }
    if (size < 1) {
        composeMessage(messageArea, {newDwCopyName, wordSize, phraseTooSmall});
        appendContext(context, messageArea);
        return nullptr;
    }
    if (size > maxBlockSize) {
        notEnoughMemoryFor(newDwCopyName, size, messageArea);
        appendContext(context, messageArea);
        return nullptr;
    }
    char* block = nullptr;
    if (!allocationRefused()) {
        block = static_cast<char*>(std::malloc(static_cast<std::size_t>(size)));
        adviseLargeBlock(block, size);
    }
    if (block == nullptr) {
        notEnoughMemoryFor(newDwCopyName, size, messageArea);
        appendContext(context, messageArea);
        return nullptr;
    }
    clearText(block, static_cast<int32_t>(size));
    overlayText(source, block);
    return block;
}

void releaseBlock(void* block) {
    std::free(block);
}

void releaseWiped(void* block, int32_t count) {
    if (block == nullptr) {
        return;
    }
    wipeMemory(block, count);
    releaseBlock(block);
}
