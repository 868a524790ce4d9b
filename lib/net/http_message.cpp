#include "net/http_message.h"

#include "text/bounded_text.h"
#include "text/char_class.h"
#include "text/message.h"
#include "text/numbers.h"
#include "text/text_search.h"
#include "text/text_shaping.h"

#include <cstring>

namespace {

const char* const contentLengthName = "Content-Length";
// The Content-Length value is read from its first 11 characters.
constexpr int32_t contentLengthCapacity = 11;

// Reads the line at position into line (a bounded text of headerLineCapacity
// characters; longer lines are cut) the way nextLine does, but never at or
// past end: the line end (LF, CR or form feed) and one LF right after it are
// consumed. False when the bytes, or a NUL, end the text before a line end.
bool readLine(const char* text, uint32_t end, char* line, uint32_t& position) {
    clearText(line, headerLineCapacity + 1);
    int32_t written = 0;
    while (position < end && text[position] != '\0' &&
           !isLineEnd(static_cast<unsigned char>(text[position]))) {
        if (written < headerLineCapacity) {
            line[written++] = text[position];
        }
        ++position;
    }
    line[written] = '\0';
    if (position >= end || text[position] == '\0') {
        return false;
    }
    ++position;
    if (position < end && text[position] == '\n') {
        ++position;
    }
    return true;
}

// True when line begins with "<name>: ", the name in any case.
bool isHeaderLine(const char* name, int32_t nameLength, const char* line) {
    return findText(name, line, false) == 0 && line[nameLength] == ':' &&
           line[nameLength + 1] == ' ';
}

// Kinds 4 and 5: complete once header length + Content-Length bytes are in.
bool classifySized(const char* bytes, uint32_t count, MimeKind& kind, char* messageArea) {
    kind = mimeKindSizedOpen;
    const uint32_t headerLength = headerEnd(bytes, count, nullptr);
    if (headerLength == 0) {
        return true;
    }
    int64_t contentLength = 0;
    if (!findContentLength(bytes, count, contentLength, messageArea)) {
        return false;
    }
    const int64_t expected = int64_t{headerLength} + contentLength;
    if (expected < count) {
        composeMessage(messageArea,
                       {mimeBufferName, wordPost, phraseTooBig, count, punctGreater, expected});
        lowerText(messageArea);
        return false;
    }
    if (expected == count) {
        kind = mimeKindSizedComplete;
    }
    return true;
}

// Kinds 2 and 3: a GET request carries no body, so it ends with its head.
bool classifyGet(const char* bytes, uint32_t count, MimeKind& kind, char* messageArea) {
    kind = mimeKindGetOpen;
    const uint32_t headerLength = headerEnd(bytes, count, nullptr);
    if (headerLength == 0) {
        return true;
    }
    if (headerLength == count) {
        kind = mimeKindGetComplete;
        return true;
    }
    composeMessage(messageArea, {mimeBufferName, menuGet, headerLength, wordNot, punctEquals,
                                 menuTo, menuEnd, count});
    lowerText(messageArea);
    return false;
}

} // namespace

bool mimeBufferNullData(char* messageArea) {
    char reason[16]; // "NULL data" as nullData composes it
    clearText(reason);
    nullData(reason);
    terminateText(reason);
    composeMessage(messageArea, {mimeBufferName, reason});
    return false;
}

bool mimeBufferMissing(char* messageArea) {
    // "No" keeps its capital here, so it goes in as a value.
    composeMessage(messageArea, {mimeBufferName, word(menuNo), mimeBufferName});
    return false;
}

bool bytesStartWith(const char* bytes, uint32_t count, const char* prefix) {
    const auto prefixLength = static_cast<uint32_t>(rawLength(prefix));
    return bytes != nullptr && prefixLength <= count &&
           std::memcmp(bytes, prefix, prefixLength) == 0;
}

uint32_t headerEnd(const char* bytes, uint32_t count, char* messageArea) {
    if (bytes == nullptr || count == 0) {
        mimeBufferNullData(messageArea);
        return 0;
    }
    for (uint32_t i = 0; i + 1 < count; ++i) {
        if (bytes[i] == '\n' && bytes[i + 1] == '\n') {
            return i + 2;
        }
        if (bytes[i] == '\r' && i + 3 < count && bytes[i + 1] == '\n' && bytes[i + 2] == '\r' &&
            bytes[i + 3] == '\n') {
            return i + 4;
        }
    }
    composeMessage(messageArea, {mimeBufferName, "nl", phraseNotFound});
    return 0;
}

bool classify(const char* bytes, uint32_t count, MimeKind& kind, char* messageArea) {
    kind = mimeKindUnknown;
    if (bytes == nullptr || count == 0) {
        return mimeBufferNullData(messageArea);
    }
    if (count <= 4) {
        kind = mimeKindShort;
        return true;
    }
    if (bytesStartWith(bytes, count, "POST ") || bytesStartWith(bytes, count, "HTTP/")) {
        return classifySized(bytes, count, kind, messageArea);
    }
    if (bytesStartWith(bytes, count, "GET ")) {
        return classifyGet(bytes, count, kind, messageArea);
    }
    if (bytesStartWith(bytes, count, "HTTP")) {
        kind = mimeKindHttpOther;
    }
    return true;
}

bool findHeader(const char* name, const char* text, char* value, char* messageArea) {
    // A NUL ends the text long before this count.
    return findHeaderWithin(name, text, UINT32_MAX, value, messageArea);
}

bool findHeaderWithin(const char* name, const char* text, uint32_t count, char* value,
                      char* messageArea) {
    if (isBlank(name)) {
        return mimeBufferNullData(messageArea);
    }
    if (text == nullptr) {
        return mimeBufferMissing(messageArea);
    }
    const int32_t nameLength = rawLength(name);
    char line[headerLineCapacity + 1];
    uint32_t position = 0;
    while (readLine(text, count, line, position) && !isBlank(line)) {
        if (isHeaderLine(name, nameLength, line)) {
            copyText(line + nameLength + 2, value);
            return true;
        }
    }
    composeMessage(messageArea, {phraseNotFound, name});
    return false;
}

bool findContentLength(const char* text, uint32_t count, int64_t& length, char* messageArea) {
    char value[contentLengthCapacity + 1];
    clearText(value);
    if (!findHeaderWithin(contentLengthName, text, count, value, messageArea)) {
        return false;
    }
    length = parseLong(value); // skips the leading blanks itself
    return true;
}
