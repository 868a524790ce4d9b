#include "net/http_lines.h"

#include "net/http_header_line.h"
#include "net/tcp_words.h"
#include "text/bounded_text.h"
#include "text/bytes.h"
#include "text/char_class.h"
#include "text/heap_block.h"
#include "text/message.h"
#include "text/numbers.h"

#include <cstring>

namespace {

// The slots that reply header lines fill, with their header names.
struct SlotHeader {
    HttpSlot slot;
    const char* name; // without the colon
};

const SlotHeader slotHeaders[] = {
    {slotContentType, "Content-Type"},
    {slotContentLength, "Content-Length"},
    {slotServerSoftware, "Server"},
    {slotHttpUserAgent, "User-Agent"},
};

const char* headerName(HttpSlot slot) {
    for (const SlotHeader& header : slotHeaders) {
        if (header.slot == slot) {
            return header.name;
        }
    }
    return "";
}

// The slot header the field names; null for none.
const SlotHeader* slotHeaderOf(const HeaderField& field) {
    for (const SlotHeader& header : slotHeaders) {
        if (headerNameIs(field, header.name)) {
            return &header;
        }
    }
    return nullptr;
}

// The version text that ends a request line; null at level 0.
const char* versionText(int32_t level) {
    if (level >= httpLevel11) {
        return "HTTP/1.1";
    }
    return level == httpLevel10 ? "HTTP/1.0" : nullptr;
}

// Appends the first count characters of text; nothing for count 0.
bool appendPiece(dwBufferDynamic& out, const char* text, int32_t count, char* messageArea) {
    return count <= 0 || out.AddText(text, messageArea, static_cast<uint32_t>(count));
}

} // namespace

bool appendRequestTarget(const char* basePath, const char* requestPath, dwBufferDynamic& out,
                         char* messageArea) {
    const int32_t pathLength = textLength(requestPath);
    if (!isBlank(basePath)) {
        const int32_t baseLength = textLength(basePath);
        if (!appendPiece(out, basePath, baseLength, messageArea)) {
            return false;
        }
        const bool needsSlash =
            !isBlank(requestPath) && requestPath[0] != '/' && basePath[baseLength - 1] != '/';
        if (needsSlash && !appendPiece(out, "/", 1, messageArea)) {
            return false;
        }
    }
    return appendPiece(out, requestPath, pathLength, messageArea);
}

dwHttp::dwHttp() : level(httpLevel10), slots{} {
    clearText(message);
}

dwHttp::~dwHttp() {
    for (char*& slot : slots) {
        releaseBlock(slot);
        slot = nullptr;
    }
}

bool dwHttp::Append(dwBufferDynamic& head, const char* text, uint32_t count) {
    return head.AddText(text, message, count);
}

bool dwHttp::HeaderLine(dwBufferDynamic& head, const char* name, const char* value) {
    return Append(head, name, 0) && Append(head, ": ", 0) &&
           appendPiece(head, value, textLength(value), message) && Append(head, httpLineEnd, 0);
}

bool dwHttp::RequestLine(const char* basePath, const char* requestPath, dwBufferDynamic& head,
                         bool withBody) {
    if (!Append(head, withBody ? "POST " : "GET ", 0) ||
        !appendRequestTarget(basePath, requestPath, head, message)) {
        return false;
    }
    const char* version = versionText(level);
    if (version != nullptr && !(Append(head, " ", 0) && Append(head, version, 0))) {
        return false;
    }
    return Append(head, httpLineEnd, 0);
}

bool dwHttp::UserAgentLine(const char* agent, dwBufferDynamic& head) {
    if (level < httpLevel10) {
        return true;
    }
    if (isBlank(agent)) {
        return nullData(message);
    }
    return HeaderLine(head, headerName(slotHttpUserAgent), agent);
}

bool dwHttp::HostLine(const char* host, int32_t port, int32_t defaultPort, dwBufferDynamic& head) {
    if (level < httpLevel10 || isBlank(host)) {
        return true;
    }
    // An IPv6 address takes brackets, so that its colons are not read as
    // the one before the port.
    const bool bracketed = host[0] != '[' && std::strchr(host, ':') != nullptr;
    if (!Append(head, "Host: ", 0) || (bracketed && !Append(head, "[", 0)) ||
        !appendPiece(head, host, textLength(host), message) ||
        (bracketed && !Append(head, "]", 0))) {
        return false;
    }
    if (port != defaultPort) {
        char portText[16];
        clearText(portText);
        appendNumber(port, portText);
        if (!Append(head, ":", 0) || !appendPiece(head, portText, textLength(portText), message)) {
            return false;
        }
    }
    return Append(head, httpLineEnd, 0);
}

bool dwHttp::ContentLines(const char* type, uint32_t count, dwBufferDynamic& head) {
    if (!isBlank(type) && !HeaderLine(head, headerName(slotContentType), type)) {
        return false;
    }
    char countText[16];
    clearText(countText);
    appendNumber(count, countText);
    return HeaderLine(head, headerName(slotContentLength), countText);
}

bool dwHttp::ParseReplyHeaders(const char* text) {
    if (level < httpLevel10) {
        return true;
    }
    if (text == nullptr) {
        return nullData(message);
    }
    const char* line = text;
    while (*line != '\r' && *line != '\n') {
        const char* end = line;
        while (*end != '\0' && *end != '\r' && *end != '\n') {
            ++end;
        }
        if (*end == '\0') {
            composeMessage(message, {wordBad, tcpWord(tcpWordMime), "header", line});
            return false;
        }
        const int64_t length = end - line;
        if (length >= maxBlockSize) {
            return checkMemory(nullptr, message);
        }
        if (!KeepHeaderValue(line, static_cast<int32_t>(length))) {
            return false;
        }
        // CR LF is taken for granted after a CR, but never past the end of the text.
        line = end + 1;
        if (*end == '\r' && *line != '\0') {
            ++line;
        }
    }
    return true;
}

bool dwHttp::KeepHeaderValue(const char* line, int32_t length) {
    char* copy = newDwCopy(nullptr, length + 1, message, nullptr);
    if (!checkMemory(copy, message)) {
        return false;
    }
    moveBytes(line, copy, length);
    bool kept = true;
    HeaderField field;
    const bool isField =
        readHeaderLine(copy, static_cast<uint32_t>(length), field) == HeaderLineKind::field;
    const SlotHeader* header = isField ? slotHeaderOf(field) : nullptr;
    if (isBlank(copy)) {
        composeMessage(message, {phraseItemIsBlank});
        kept = false;
    } else if (header != nullptr) {
        copy[field.value - copy + field.valueLength] = '\0';
        kept = SetSlot(header->slot, field.value);
    }
    releaseBlock(copy);
    return kept;
}

bool dwHttp::SetSlot(int32_t slot, const char* value) {
    if (slot < 0 || slot >= httpSlotCount) {
        composeMessage(message, {phraseWrongData});
        return false;
    }
    releaseBlock(slots[slot]);
    slots[slot] = nullptr;
    if (isBlank(value)) {
        return true;
    }
    char allocationMessage[64]; // the message here is the plain "not enough memory"
    clearText(allocationMessage);
    slots[slot] = newDwCopy(value, -1, allocationMessage, nullptr);
    return checkMemory(slots[slot], message);
}

const char* dwHttp::Slot(int32_t slot) const {
    return slot >= 0 && slot < httpSlotCount ? slots[slot] : nullptr;
}
