#include "console/standard_input.h"

#include "platform/input_reader.h"
#include "platform/terminal.h"
#include "text/bounded_text.h"
#include "text/buffer_dynamic.h"
#include "text/bytes.h"
#include "text/heap_block.h"
#include "text/message.h"

namespace {

// Chunks start at 64 KiB and grow with the data read so far, so each Add
// roughly doubles the buffer and the copying done by its growth stays linear
// in the input size; the cap bounds the extra memory.
constexpr int64_t firstChunkSize = int64_t{64} * 1024;
constexpr int64_t largestChunkSize = int64_t{64} * 1024 * 1024;

int64_t chunkSizeFor(uint32_t bytesSoFar) {
    int64_t size = bytesSoFar;
    if (size < firstChunkSize) {
        return firstChunkSize;
    }
    return size > largestChunkSize ? largestChunkSize : size;
}

// Reads all of standard input into buffer. False with a message on failure;
// lastWasLineFeed tells whether the final byte read was a line feed.
bool readAll(dwBufferDynamic& buffer, char* messageArea, bool& lastWasLineFeed) {
    char* chunk = nullptr;
    int64_t chunkSize = 0;
    int64_t chunkFilled = 0; // the most bytes a read put into the chunk: what is wiped
    bool ok = true;
    for (;;) {
        int64_t wanted = chunkSizeFor(buffer.Length());
        if (wanted != chunkSize) {
            releaseWiped(chunk, static_cast<int32_t>(chunkFilled));
            chunkSize = wanted;
            chunkFilled = 0;
            chunk =
                newDwBuffer(static_cast<int32_t>(chunkSize), messageArea, dwNotZeroFilled, nullptr);
            if (chunk == nullptr) {
                return false;
            }
        }
        int64_t got = readInputChunk(chunk, chunkSize);
        if (got < 0) {
            composeMessage(messageArea, {"readStandardInput", menuRead, wordFailure});
            ok = false;
            break;
        }
        if (got == 0) {
            break;
        }
        if (got > chunkFilled) {
            chunkFilled = got;
        }
        lastWasLineFeed = chunk[got - 1] == '\n';
        if (!buffer.Add(chunk, static_cast<uint32_t>(got), nullptr, nullptr)) {
            copyText(buffer.Message(), messageArea);
            ok = false;
            break;
        }
    }
    releaseWiped(chunk, static_cast<int32_t>(chunkFilled));
    return ok;
}

} // namespace

// A character device, the null device included, is no input to read: a
// run from cron or a service, with /dev/null or NUL as its standard input,
// may take its label lines as arguments, on every system alike. A closed
// standard input is no input either.
bool stdinRedirected() {
    return standardInputOpen() && !isCharacterDevice(standardInputHandle);
}

char* readStandardInput(int32_t* length, char* messageArea, bool dropFinalNewline) {
    if (length == nullptr) {
        nullData(messageArea);
        return nullptr;
    }
    *length = 0;
    dwBufferDynamic buffer;
    bool lastWasLineFeed = false;
    if (!readAll(buffer, messageArea, lastWasLineFeed)) {
        return nullptr;
    }
    if (buffer.Length() == 0) {
        return nullptr; // empty input: no message
    }
    uint32_t count = 0;
    const char* contents = buffer.Contents(&count);
    if (contents == nullptr || count == 0) {
        copyText(buffer.Message(), messageArea);
        return nullptr;
    }
    if (dropFinalNewline && lastWasLineFeed) {
        count--;
    }
    // The buffer keeps its capacity below 2^31, so count + 1 fits.
    char* block =
        newDwBuffer(static_cast<int32_t>(count + 1), messageArea, dwNotZeroFilled, nullptr);
    if (block == nullptr) {
        return nullptr;
    }
    moveBytes(contents, block, static_cast<int32_t>(count));
    block[count] = '\0';
    *length = static_cast<int32_t>(count);
    return block;
}
