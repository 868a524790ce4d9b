#include "net/http_reply_framing.h"

#include "net/http_message.h"
#include "net/tcp_words.h"
#include "text/bounded_text.h"
#include "text/char_class.h"
#include "text/message.h"
#include "text/peer_text.h"

#include <cstring>
#include <initializer_list>

namespace {

// Bytes of a reply start quoted in a message.
constexpr int32_t quotedCapacity = 31;
// Characters of a header value looked at; a longer one is refused.
constexpr int32_t valueCapacity = 31;
// Largest chunk size or Content-Length taken: replies are far smaller.
constexpr uint64_t largestLength = 0x7fffffff;

const char* const statusPrefix = "HTTP/";
constexpr uint32_t statusPrefixLength = 5;

bool isDigitByte(char c) {
    return c >= '0' && c <= '9';
}

bool isSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whole texts equal, letters in any case.
bool sameIgnoringCase(const char* text, const char* expected) {
    while (*text != '\0' && lowered(*text) == *expected) {
        ++text;
        ++expected;
    }
    return *text == '\0' && *expected == '\0';
}

// The bytes from start up to the line end (at most end), made showable, in
// a bounded text of quotedCapacity characters.
void quoteLine(const char* bytes, uint32_t start, uint32_t end, char* quoted) {
    clearText(quoted, quotedCapacity + 1);
    int32_t written = 0;
    for (uint32_t i = start; i < end && written < quotedCapacity; ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            break;
        }
        quoted[written++] = bytes[i] == '\0' ? shownInsteadOfControl : bytes[i];
    }
    quoted[written] = '\0';
    makePeerTextShowable(quoted);
}

ReplyState broken(char* messageArea, std::initializer_list<MessagePiece> pieces) {
    composeMessage(messageArea, pieces);
    return ReplyState::broken;
}

// "reply has no HTTP status line: <start>".
ReplyState noStatusLine(const char* bytes, uint32_t count, char* messageArea) {
    char quoted[quotedCapacity + 1];
    quoteLine(bytes, 0, count, quoted);
    return broken(messageArea, {tcpWord(tcpWordReply), wordHas, "no", "HTTP",
                                tcpWord(tcpWordStatus), wordLine, touching(punctColon), quoted});
}

// Looks for the header name among the lines of the head (the status line
// skipped): "<name>:" in any letter case, blanks around the value dropped.
// 1 found (value set, cut at valueCapacity; longer values fail as too
// long), 0 missing, -1 a value too long to be sound.
int headValue(const char* bytes, uint32_t headerLength, const char* name, char* value) {
    const auto nameLength = static_cast<uint32_t>(std::strlen(name));
    uint32_t line = 0;
    while (line < headerLength) {
        uint32_t end = line;
        while (end < headerLength && bytes[end] != '\n') {
            ++end;
        }
        bool same = line > 0 && end - line > nameLength && bytes[line + nameLength] == ':';
        for (uint32_t i = 0; same && i < nameLength; ++i) {
            same = lowered(bytes[line + i]) == lowered(name[i]);
        }
        if (same) {
            uint32_t from = line + nameLength + 1;
            uint32_t to = end;
            while (from < to && isSpaceOrTab(bytes[from])) {
                ++from;
            }
            while (to > from && (isSpaceOrTab(bytes[to - 1]) || bytes[to - 1] == '\r')) {
                --to;
            }
            if (to - from > static_cast<uint32_t>(valueCapacity)) {
                return -1;
            }
            std::memcpy(value, bytes + from, to - from);
            value[to - from] = '\0';
            return 1;
        }
        line = end + 1;
    }
    return 0;
}

// The Content-Length of the head: -1 without one, -2 when it is not a whole
// number of bytes (signs, letters, blanks inside, too many digits).
int64_t declaredLength(const char* bytes, uint32_t headerLength, char* value) {
    const int found = headValue(bytes, headerLength, "Content-Length", value);
    if (found == 0) {
        return -1;
    }
    if (found < 0 || value[0] == '\0') {
        return -2;
    }
    uint64_t length = 0;
    for (const char* c = value; *c != '\0'; ++c) {
        if (!isDigitByte(*c)) {
            return -2;
        }
        length = length * 10 + static_cast<uint64_t>(*c - '0');
        if (length > largestLength) {
            return -2;
        }
    }
    return static_cast<int64_t>(length);
}

// A line end at position: CR LF or LF. Its length, or 0 when the bytes there
// are something else; -1 when the bytes end before it can be told.
int lineEndAt(const char* bytes, uint32_t count, uint32_t position) {
    if (position >= count) {
        return -1;
    }
    if (bytes[position] == '\n') {
        return 1;
    }
    if (bytes[position] != '\r') {
        return 0;
    }
    if (position + 1 >= count) {
        return -1;
    }
    return bytes[position + 1] == '\n' ? 2 : 0;
}

// One step through a chunked body.
struct ChunkStep {
    ReplyState state = ReplyState::more;
    uint32_t dataStart = 0; // first data byte of the chunk
    uint32_t dataLength = 0;
    uint32_t next = 0; // where the next chunk's size line starts (or the reply's end)
    bool last = false; // the size-0 chunk with its trailer: next is the reply's end
};

// The trailer after the last chunk: lines up to an empty one.
ChunkStep trailerFrom(const char* bytes, uint32_t count, uint32_t position) {
    ChunkStep step;
    for (;;) {
        const int end = lineEndAt(bytes, count, position);
        if (end < 0) {
            return step;
        }
        if (end > 0) {
            step.state = ReplyState::whole;
            step.last = true;
            step.next = position + static_cast<uint32_t>(end);
            return step;
        }
        const void* lineFeed = std::memchr(bytes + position, '\n', count - position);
        if (lineFeed == nullptr) {
            return step;
        }
        position = static_cast<uint32_t>(static_cast<const char*>(lineFeed) - bytes) + 1;
    }
}

// The chunk whose size line starts at position.
ChunkStep chunkAt(const char* bytes, uint32_t count, uint32_t position, char* messageArea) {
    ChunkStep step;
    uint64_t size = 0;
    uint32_t at = position;
    while (at < count && hexDigitValue(static_cast<unsigned char>(bytes[at])) >= 0) {
        size =
            size * 16 + static_cast<uint64_t>(hexDigitValue(static_cast<unsigned char>(bytes[at])));
        if (size > largestLength) {
            break;
        }
        ++at;
    }
    if (at >= count) {
        return step;
    }
    // After the digits: an extension (";" or blanks first) or the line end.
    const bool sizeRead = at > position && size <= largestLength;
    const bool extension = bytes[at] == ';' || isSpaceOrTab(bytes[at]);
    if (!sizeRead || (!extension && bytes[at] != '\r' && bytes[at] != '\n')) {
        char quoted[quotedCapacity + 1];
        quoteLine(bytes, position, count, quoted);
        step.state = broken(messageArea, {wordBad, tcpWord(tcpWordChunk), wordSize, quoted});
        return step;
    }
    const void* lineFeed = std::memchr(bytes + at, '\n', count - at);
    if (lineFeed == nullptr) {
        return step;
    }
    const uint32_t dataStart =
        static_cast<uint32_t>(static_cast<const char*>(lineFeed) - bytes) + 1;
    if (size == 0) {
        return trailerFrom(bytes, count, dataStart);
    }
    const uint64_t dataEnd = uint64_t{dataStart} + size;
    if (dataEnd >= count) {
        return step;
    }
    const int end = lineEndAt(bytes, count, static_cast<uint32_t>(dataEnd));
    if (end < 0) {
        return step;
    }
    if (end == 0) {
        step.state = broken(messageArea, {wordBad, tcpWord(tcpWordChunk), menuEnd, wordAt,
                                          static_cast<int64_t>(dataEnd)});
        return step;
    }
    step.state = ReplyState::whole;
    step.dataStart = dataStart;
    step.dataLength = static_cast<uint32_t>(size);
    step.next = static_cast<uint32_t>(dataEnd) + static_cast<uint32_t>(end);
    return step;
}

// Walks the chunks from the end of the head: whole (framedLength set) once
// the last chunk and its trailer are in.
ReplyState frameChunks(const char* bytes, uint32_t count, ReplyFrame& frame, char* messageArea) {
    uint32_t position = frame.headerLength;
    for (;;) {
        const ChunkStep step = chunkAt(bytes, count, position, messageArea);
        if (step.state != ReplyState::whole) {
            return step.state;
        }
        position = step.next;
        if (step.last) {
            frame.framedLength = position;
            return ReplyState::whole;
        }
    }
}

// Status codes whose replies carry no body.
bool statusWithoutBody(int32_t status) {
    return (status >= 100 && status < 200) || status == 204 || status == 304;
}

// The head is closed: the body's framing decides.
ReplyState frameBody(const char* bytes, uint32_t count, ReplyFrame& frame, char* messageArea) {
    char value[valueCapacity + 1];
    clearText(value);
    const int coding = headValue(bytes, frame.headerLength, "Transfer-Encoding", value);
    if (coding != 0) {
        if (coding < 0 || !sameIgnoringCase(value, "chunked")) {
            return broken(messageArea, {phraseUnsupported, "Transfer-Encoding", value});
        }
        frame.chunked = true;
        return frameChunks(bytes, count, frame, messageArea);
    }
    frame.declaredLength = declaredLength(bytes, frame.headerLength, value);
    if (frame.declaredLength == -2) {
        frame.declaredLength = -1;
        return broken(messageArea, {wordBad, "Content-Length", value});
    }
    if (frame.declaredLength < 0) {
        return ReplyState::more; // until the peer closes
    }
    const int64_t expected = int64_t{frame.headerLength} + frame.declaredLength;
    if (expected > count) {
        return ReplyState::more;
    }
    frame.framedLength = static_cast<uint32_t>(expected);
    return ReplyState::whole;
}

// What a close leaves of a reply that was not whole.
ReplyState closedBefore(ReplyState state, uint32_t count, ReplyFrame& frame, char* messageArea) {
    if (state != ReplyState::more) {
        return state;
    }
    if (frame.headerLength == 0) {
        return broken(messageArea, {mimeBufferName, "nl", phraseNotFound});
    }
    if (frame.chunked) {
        return broken(messageArea, {tcpWord(tcpWordReply), tcpWord(tcpWordCutShort), wordIn, "its",
                                    tcpWord(tcpWordChunks)});
    }
    if (frame.declaredLength >= 0) {
        return broken(messageArea,
                      {tcpWord(tcpWordReply), tcpWord(tcpWordCutShort), touching(punctComma),
                       count - frame.headerLength, wordOf, frame.declaredLength, wordBytes});
    }
    frame.framedLength = count; // the body ran until the close
    return ReplyState::whole;
}

} // namespace

bool readStatusLine(const char* bytes, uint32_t count, int32_t& status, char* reason) {
    status = 0;
    clearText(reason, replyReasonCapacity + 1);
    // "HTTP/1.0 200": 12 bytes at least.
    if (bytes == nullptr || count < 12 ||
        std::memcmp(bytes, statusPrefix, statusPrefixLength) != 0 || !isDigitByte(bytes[5]) ||
        bytes[6] != '.' || !isDigitByte(bytes[7]) || bytes[8] != ' ' || !isDigitByte(bytes[9]) ||
        !isDigitByte(bytes[10]) || !isDigitByte(bytes[11])) {
        return false;
    }
    const int32_t code = (bytes[9] - '0') * 100 + (bytes[10] - '0') * 10 + (bytes[11] - '0');
    uint32_t at = 12;
    if (at < count && bytes[at] != ' ' && bytes[at] != '\r' && bytes[at] != '\n') {
        return false;
    }
    while (at < count && bytes[at] == ' ') {
        ++at;
    }
    status = code;
    quoteLine(bytes, at, count, reason);
    return true;
}

ReplyState frameReply(const char* bytes, uint32_t count, bool peerClosed, ReplyFrame& frame,
                      char* messageArea) {
    frame = ReplyFrame{};
    if (bytes == nullptr || count == 0) {
        return peerClosed ? broken(messageArea, {mimeBufferName, wordNull, menuData})
                          : ReplyState::more;
    }
    // The status line's first bytes decide at once that this is no reply.
    const uint32_t prefixBytes = count < statusPrefixLength ? count : statusPrefixLength;
    if (std::memcmp(bytes, statusPrefix, prefixBytes) != 0) {
        return noStatusLine(bytes, count, messageArea);
    }
    frame.headerLength = headerEnd(bytes, count, nullptr);
    ReplyState state = ReplyState::more;
    if (frame.headerLength > 0) {
        char reason[replyReasonCapacity + 1];
        if (!readStatusLine(bytes, frame.headerLength, frame.status, reason)) {
            return noStatusLine(bytes, count, messageArea);
        }
        if (statusWithoutBody(frame.status)) {
            frame.framedLength = frame.headerLength;
            return ReplyState::whole;
        }
        state = frameBody(bytes, count, frame, messageArea);
    }
    return peerClosed ? closedBefore(state, count, frame, messageArea) : state;
}

uint32_t decodeChunkedInPlace(char* bytes, const ReplyFrame& frame) {
    // Both start after the head: chunk data moves down over the size lines.
    uint32_t position = frame.headerLength;
    uint32_t written = position;
    for (;;) {
        const ChunkStep step = chunkAt(bytes, frame.framedLength, position, nullptr);
        if (step.state != ReplyState::whole || step.last) {
            return written;
        }
        std::memmove(bytes + written, bytes + step.dataStart, step.dataLength);
        written += step.dataLength;
        position = step.next;
    }
}
