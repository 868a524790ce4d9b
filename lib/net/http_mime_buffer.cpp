#include "net/http_mime_buffer.h"

#include "net/tcp_words.h"
#include "text/bounded_text.h"
#include "text/bytes.h"
#include "text/heap_block.h"
#include "text/message.h"
#include "text/text_shaping.h"

namespace {

const char* const contentTypeName = "Content-Type";
const char* const userAgentName = "User-Agent";
// Room for the word "Data" of a message.
constexpr int32_t dataWordCapacity = 7;

// Strict loading wants a whole message of a known kind.
bool failsStrictLoad(MimeKind kind, char* messageArea) {
    if (kind == mimeKindUnknown) {
        composeMessage(messageArea, {mimeBufferName, wordNot, tcpWord(tcpWordMime), menuData});
    } else if (kind == mimeKindShort || kind == mimeKindGetOpen || kind == mimeKindSizedOpen) {
        composeMessage(messageArea, {mimeBufferName, wordNeed, menuMore, menuData});
    } else {
        return false;
    }
    lowerText(messageArea);
    return true;
}

} // namespace

dwMimeBuffer::dwMimeBuffer() : data(nullptr), totalLength(0), headerLength(0), bodyLength(0) {
    clearText(message);
}

dwMimeBuffer::~dwMimeBuffer() {
    Clear();
}

void dwMimeBuffer::Clear() {
    if (data != nullptr) {
        releaseWiped(data, static_cast<int32_t>(totalLength) + 1);
    }
    data = nullptr;
    totalLength = 0;
    headerLength = 0;
    bodyLength = 0;
}

bool dwMimeBuffer::Load(const char* bytes, uint32_t count, bool strict) {
    Clear();
    if (!Measure(bytes, count, strict) || !KeepCopy(bytes, count)) {
        Clear();
        return false;
    }
    return true;
}

bool dwMimeBuffer::Measure(const char* bytes, uint32_t count, bool strict) {
    if (bytes == nullptr || count == 0) {
        return mimeBufferNullData(message);
    }
    MimeKind kind = mimeKindUnknown;
    if (!classify(bytes, count, kind, message)) {
        return false;
    }
    if (strict && failsStrictLoad(kind, message)) {
        return false;
    }
    headerLength = headerEnd(bytes, count, message);
    if (headerLength == 0) {
        return false;
    }
    // After the strict kind check only a GET head could break this, and
    // classify already refuses bytes after one; kept as the last guard.
    const bool mayHaveBody = kind == mimeKindSizedComplete || kind == mimeKindHttpOther;
    if (strict && count != headerLength && !mayHaveBody) {
        // "Data" keeps its capital here, so it goes in as a value, from a
        // text of its own rather than menuWord's scratch.
        char dataWord[dataWordCapacity + 1];
        clearText(dataWord);
        composeMessage(message,
                       {mimeBufferName, wordNot, tcpWord(tcpWordPost),
                        stripHotKey(word(menuData), dataWord, false), headerLength, count});
        return false;
    }
    totalLength = count;
    bodyLength = count - headerLength;
    return true;
}

bool dwMimeBuffer::KeepCopy(const char* bytes, uint32_t count) {
    const int64_t size = int64_t{count} + 1; // the bytes and a zero byte
    if (size > maxBlockSize) {
        notEnoughMemoryFor("newDwCopy", size, message);
    } else {
        data = newDwCopy(nullptr, static_cast<int32_t>(size), message, nullptr);
    }
    if (data == nullptr) {
        appendWords(message, {mimeBufferName});
        return false;
    }
    moveBytes(bytes, data, static_cast<int32_t>(count));
    data[count] = '\0';
    return true;
}

const char* dwMimeBuffer::TargetStart(bool* isPost) const {
    bool post = false;
    uint32_t skip = 0;
    if (bytesStartWith(data, totalLength, "GET ")) {
        skip = 4;
    } else if (bytesStartWith(data, totalLength, "POST ") ||
               bytesStartWith(data, totalLength, "HTTP")) {
        post = true;
        // "HTTP" alone is 4 bytes; the zero byte after them bounds the skip.
        skip = totalLength < 5 ? totalLength : 5;
    } else {
        return nullptr;
    }
    if (isPost != nullptr) {
        *isPost = post;
    }
    return data + skip;
}

char* dwMimeBuffer::RequestTarget(bool* isPost) {
    if (data == nullptr) {
        mimeBufferMissing(message);
        return nullptr;
    }
    const char* start = TargetStart(isPost);
    if (start == nullptr) {
        composeMessage(message, {mimeBufferName, tcpWord(tcpWordGet), wordAnd, tcpWord(tcpWordPost),
                                 phraseNotFound});
        return nullptr;
    }
    int32_t length = 0;
    bool quoted = false;
    for (; start[length] != '\0' && start[length] != '\n' && (quoted || start[length] != ' ');
         ++length) {
        if (start[length] == '"') {
            quoted = !quoted;
        }
    }
    char* target = newDwCopy(nullptr, length + 1, message, nullptr);
    if (target != nullptr) {
        moveBytes(start, target, length);
    }
    return target;
}

bool dwMimeBuffer::ContentType(char* value) {
    return findHeaderWithin(contentTypeName, data, totalLength, value, message);
}

bool dwMimeBuffer::UserAgent(char* value) {
    return findHeaderWithin(userAgentName, data, totalLength, value, message);
}
