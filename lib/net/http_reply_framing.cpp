#include "net/http_reply_framing.h"

#include "net/http_header_line.h"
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
// Largest chunk size or Content-Length taken: replies are far smaller.
constexpr uint64_t largestLength = 0x7fffffff;

const char* const statusPrefix = "HTTP/";
constexpr uint32_t statusPrefixLength = 5;

bool isDigitByte(char c) {
    return isDigit(static_cast<unsigned char>(c));
}

int hexValue(char c) {
    return hexDigitValue(static_cast<unsigned char>(c));
}

// Up to count bytes, stopping at a line end, made showable in a bounded
// text of capacity characters.
void quoteBytes(const char* bytes, uint32_t count, char* quoted, int32_t capacity) {
    clearText(quoted, capacity + 1);
    int32_t written = 0;
    for (uint32_t i = 0; i < count && written < capacity; ++i) {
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
    quoteBytes(bytes, count, quoted, quotedCapacity);
    return broken(messageArea, {tcpWord(tcpWordReply), wordHas, "no", "HTTP",
                                tcpWord(tcpWordStatus), wordLine, touching(punctColon), quoted});
}

// Status codes whose replies carry no body.
bool statusWithoutBody(int32_t status) {
    return (status >= 100 && status < 200) || status == 204 || status == 304;
}

// An interim reply: another reply follows it on the same connection. 101
// switches the protocol, so nothing HTTP follows it.
bool interimStatus(int32_t status) {
    return status >= 100 && status < 200 && status != 101;
}

// The end of the head that starts at frame.replyStart: the offset past its
// first LF LF or CR LF CR LF, 0 while it has none. Goes on from
// frame.scanned; a position is searched again only while the bytes after it
// are too few to tell.
uint32_t headEnd(const char* bytes, uint32_t count, ReplyFrame& frame) {
    uint32_t undecided = count;
    for (uint32_t i = frame.scanned; i < count; ++i) {
        if (bytes[i] == '\n') {
            if (i + 1 >= count) {
                undecided = undecided < i ? undecided : i;
            } else if (bytes[i + 1] == '\n') {
                return i + 2;
            }
        } else if (bytes[i] == '\r') {
            if (i + 3 >= count) {
                undecided = undecided < i ? undecided : i;
            } else if (bytes[i + 1] == '\n' && bytes[i + 2] == '\r' && bytes[i + 3] == '\n') {
                return i + 4;
            }
        }
    }
    frame.scanned = undecided;
    return 0;
}

// The header fields of a head that framing needs, gathered in one pass.
struct HeadFields {
    HeaderField coding; // the first Transfer-Encoding line
    bool hasCoding = false;
    HeaderField length;      // the Content-Length line that decides
    int64_t declared = -1;   // its value; -2 when it is no whole number of bytes
    HeaderField otherLength; // a later Content-Length line that says otherwise
    bool lengthsDiffer = false;
};

// A Content-Length value: -2 when it is not a whole number of bytes (signs,
// letters, blanks inside, empty, too large).
int64_t lengthValue(const HeaderField& field) {
    if (field.valueLength == 0) {
        return -2;
    }
    uint64_t length = 0;
    for (uint32_t i = 0; i < field.valueLength; ++i) {
        if (!isDigitByte(field.value[i])) {
            return -2;
        }
        length = length * 10 + static_cast<uint64_t>(field.value[i] - '0');
        if (length > largestLength) {
            return -2;
        }
    }
    return static_cast<int64_t>(length);
}

// One header field into the gathered ones.
void gatherField(const HeaderField& field, HeadFields& fields) {
    if (headerNameIs(field, "Transfer-Encoding")) {
        if (!fields.hasCoding) {
            fields.coding = field;
            fields.hasCoding = true;
        }
        return;
    }
    if (!headerNameIs(field, "Content-Length") || fields.declared == -2 || fields.lengthsDiffer) {
        return;
    }
    const int64_t value = lengthValue(field);
    if (fields.declared == -1 || value == -2) {
        fields.length = field;
        fields.declared = value;
    } else if (value != fields.declared) {
        fields.otherLength = field;
        fields.lengthsDiffer = true;
    }
}

// The header lines of the head between its status line and headEnd.
ReplyState readFields(const char* bytes, uint32_t headEnd, uint32_t position, HeadFields& fields,
                      char* messageArea) {
    while (position < headEnd) {
        uint32_t next = 0;
        const uint32_t length = headLineLength(bytes, headEnd, position, next);
        if (length == 0) {
            break; // the empty line that closes the head
        }
        HeaderField field;
        const HeaderLineKind kind = readHeaderLine(bytes + position, length, field);
        if (kind == HeaderLineKind::malformed) {
            return broken(messageArea,
                          {wordBad, "header", wordLine, wordIn, wordThe, tcpWord(tcpWordReply)});
        }
        if (kind == HeaderLineKind::field) {
            gatherField(field, fields);
        }
        position = next;
    }
    return ReplyState::more;
}

// The value of a field quoted for a message.
void quoteValue(const HeaderField& field, char* quoted) {
    quoteBytes(field.value, field.valueLength, quoted, quotedCapacity);
}

// The body's framing from the gathered fields.
ReplyState settleFraming(const HeadFields& fields, ReplyFrame& frame, char* messageArea) {
    char value[quotedCapacity + 1];
    if (fields.hasCoding) {
        quoteValue(fields.coding, value);
        if (!headerValueIs(fields.coding, "chunked")) {
            return broken(messageArea, {phraseUnsupported, "Transfer-Encoding", value});
        }
        frame.chunked = true;
        frame.chunkLine = frame.headerLength;
        frame.scanned = frame.headerLength;
        return ReplyState::more;
    }
    if (fields.declared == -2) {
        quoteValue(fields.length, value);
        return broken(messageArea, {wordBad, "Content-Length", value});
    }
    if (fields.lengthsDiffer) {
        quoteValue(fields.otherLength, value);
        return broken(messageArea, {"Content-Length", wordMismatch, touching(punctColon),
                                    fields.declared, wordAnd, value});
    }
    frame.declaredLength = fields.declared;
    return ReplyState::more;
}

// The closed head ending at end: status line and header fields. more when
// they are sound.
ReplyState readHead(const char* bytes, uint32_t end, ReplyFrame& frame, char* messageArea) {
    const char* head = bytes + frame.replyStart;
    const uint32_t headCount = end - frame.replyStart;
    if (!readStatusLine(head, headCount, frame.status, frame.reason)) {
        return noStatusLine(head, headCount, messageArea);
    }
    frame.headerLength = end;
    uint32_t afterStatus = 0;
    (void)headLineLength(bytes, end, frame.replyStart, afterStatus);
    HeadFields fields;
    if (readFields(bytes, end, afterStatus, fields, messageArea) == ReplyState::broken) {
        return ReplyState::broken;
    }
    // A reply without a body has no body framing to settle.
    return statusWithoutBody(frame.status) ? ReplyState::more
                                           : settleFraming(fields, frame, messageArea);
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

// The start of the line after the one at frame.chunkLine, 0 while its LF
// has not come. The search goes on from frame.scanned.
uint32_t nextLineStart(const char* bytes, uint32_t count, ReplyFrame& frame) {
    const uint32_t from = frame.scanned > frame.chunkLine ? frame.scanned : frame.chunkLine;
    const void* lineFeed = from < count ? std::memchr(bytes + from, '\n', count - from) : nullptr;
    if (lineFeed == nullptr) {
        frame.scanned = count;
        return 0;
    }
    return static_cast<uint32_t>(static_cast<const char*>(lineFeed) - bytes) + 1;
}

// One step through a chunked body.
struct ChunkStep {
    ReplyState state = ReplyState::more;
    uint32_t dataStart = 0;  // first data byte of a chunk read in this step
    uint32_t dataLength = 0; // its bytes; 0 for a step that read a line
};

ReplyState badChunkSize(const char* bytes, uint32_t count, const ReplyFrame& frame,
                        char* messageArea) {
    char quoted[quotedCapacity + 1];
    quoteBytes(bytes + frame.chunkLine, count - frame.chunkLine, quoted, quotedCapacity);
    return broken(messageArea, {wordBad, tcpWord(tcpWordChunk), wordSize, quoted});
}

// The chunk-size line: hex digits, then the line end or an extension
// (";..."), either of them after blanks or tabs as the RFC's BWS allows:
// "5 ;x=y" and "5 " are sound, "5 5" is not.
ChunkStep readSizeLine(const char* bytes, uint32_t count, ReplyFrame& frame, char* messageArea) {
    ChunkStep step;
    if (frame.chunkLine < count && hexValue(bytes[frame.chunkLine]) < 0) {
        step.state =
            badChunkSize(bytes, count, frame, messageArea); // no need to wait for the line end
        return step;
    }
    const uint32_t next = nextLineStart(bytes, count, frame);
    if (next == 0) {
        return step;
    }
    uint64_t size = 0;
    uint32_t at = frame.chunkLine;
    for (; at < next && hexValue(bytes[at]) >= 0 && size <= largestLength; ++at) {
        size = size * 16 + static_cast<uint64_t>(hexValue(bytes[at]));
    }
    while (isBlankOrTab(static_cast<unsigned char>(bytes[at]))) {
        ++at; // the LF at next - 1 stops it
    }
    if (size > largestLength || (bytes[at] != ';' && bytes[at] != '\r' && bytes[at] != '\n')) {
        step.state = badChunkSize(bytes, count, frame, messageArea);
        return step;
    }
    frame.chunkPhase = size == 0 ? ChunkPhase::trailer : ChunkPhase::data;
    frame.chunkSize = static_cast<uint32_t>(size);
    frame.chunkLine = next;
    frame.scanned = next;
    step.state = ReplyState::whole;
    return step;
}

// The data of a chunk and the line end after it.
ChunkStep readChunkData(const char* bytes, uint32_t count, ReplyFrame& frame, char* messageArea) {
    ChunkStep step;
    const uint64_t dataEnd = uint64_t{frame.chunkLine} + frame.chunkSize;
    if (dataEnd >= count) {
        return step;
    }
    const auto end = static_cast<uint32_t>(dataEnd);
    const int lineEnd = lineEndAt(bytes, count, end);
    if (lineEnd < 0) {
        return step;
    }
    if (lineEnd == 0) {
        step.state = broken(messageArea, {wordBad, tcpWord(tcpWordChunk), menuEnd, wordAt,
                                          static_cast<int64_t>(end)});
        return step;
    }
    step.state = ReplyState::whole;
    step.dataStart = frame.chunkLine;
    step.dataLength = frame.chunkSize;
    frame.chunkPhase = ChunkPhase::sizeLine;
    frame.chunkLine = end + static_cast<uint32_t>(lineEnd);
    frame.scanned = frame.chunkLine;
    return step;
}

// One trailer line, or the empty line that ends the body.
ChunkStep readTrailerLine(const char* bytes, uint32_t count, ReplyFrame& frame) {
    ChunkStep step;
    const int lineEnd = lineEndAt(bytes, count, frame.chunkLine);
    if (lineEnd < 0) {
        return step;
    }
    if (lineEnd > 0) {
        frame.chunkLine += static_cast<uint32_t>(lineEnd);
        frame.chunkPhase = ChunkPhase::done;
        step.state = ReplyState::whole;
        return step;
    }
    const uint32_t next = nextLineStart(bytes, count, frame);
    if (next > 0) {
        frame.chunkLine = next;
        frame.scanned = next;
        step.state = ReplyState::whole;
    }
    return step;
}

// The next step of a chunked body: whole when it was read (the frame moved
// on), more while its bytes have not all come.
ChunkStep chunkStep(const char* bytes, uint32_t count, ReplyFrame& frame, char* messageArea) {
    switch (frame.chunkPhase) {
    case ChunkPhase::sizeLine:
        return readSizeLine(bytes, count, frame, messageArea);
    case ChunkPhase::data:
        return readChunkData(bytes, count, frame, messageArea);
    case ChunkPhase::trailer:
        return readTrailerLine(bytes, count, frame);
    case ChunkPhase::done:
        break;
    }
    return ChunkStep{ReplyState::whole, 0, 0};
}

// Walks the chunks from where the last call stopped: whole (framedLength
// set) once the last chunk and its trailer are in.
ReplyState frameChunks(const char* bytes, uint32_t count, ReplyFrame& frame, char* messageArea) {
    while (frame.chunkPhase != ChunkPhase::done) {
        const ChunkStep step = chunkStep(bytes, count, frame, messageArea);
        if (step.state != ReplyState::whole) {
            return step.state;
        }
    }
    frame.framedLength = frame.chunkLine;
    return ReplyState::whole;
}

// The head is closed and read: the body's framing decides.
ReplyState frameBody(const char* bytes, uint32_t count, ReplyFrame& frame, char* messageArea) {
    if (statusWithoutBody(frame.status)) {
        frame.framedLength = frame.headerLength;
        return ReplyState::whole;
    }
    if (frame.chunked) {
        return frameChunks(bytes, count, frame, messageArea);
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

// Reads heads until the answer's head is read: interim replies are passed
// over. more while a head is open or the answer's head is read and sound.
ReplyState frameHeads(const char* bytes, uint32_t count, ReplyFrame& frame, char* messageArea) {
    while (frame.headerLength == 0) {
        // The status line's first bytes decide at once that this is no reply.
        const uint32_t left = count - frame.replyStart;
        const uint32_t prefixBytes = left < statusPrefixLength ? left : statusPrefixLength;
        if (std::memcmp(bytes + frame.replyStart, statusPrefix, prefixBytes) != 0) {
            return noStatusLine(bytes + frame.replyStart, left, messageArea);
        }
        const uint32_t end = headEnd(bytes, count, frame);
        if (end == 0) {
            return ReplyState::more;
        }
        if (readHead(bytes, end, frame, messageArea) == ReplyState::broken) {
            return ReplyState::broken;
        }
        if (interimStatus(frame.status)) {
            frame = ReplyFrame{};
            frame.replyStart = end;
            frame.scanned = end;
        }
    }
    return ReplyState::more;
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
    quoteBytes(bytes + at, count - at, reason, replyReasonCapacity);
    return true;
}

ReplyState frameReply(const char* bytes, uint32_t count, bool peerClosed, ReplyFrame& frame,
                      char* messageArea) {
    if (frame.framedLength > 0) {
        return ReplyState::whole;
    }
    if (bytes == nullptr || count == 0) {
        return peerClosed ? broken(messageArea, {mimeBufferName, wordNull, menuData})
                          : ReplyState::more;
    }
    ReplyState state = frameHeads(bytes, count, frame, messageArea);
    if (state == ReplyState::more && frame.headerLength > 0) {
        state = frameBody(bytes, count, frame, messageArea);
    }
    return peerClosed ? closedBefore(state, count, frame, messageArea) : state;
}

uint32_t takeAnswer(char* bytes, ReplyFrame& frame) {
    const uint32_t start = frame.replyStart;
    if (start > 0) {
        std::memmove(bytes, bytes + start, frame.framedLength - start);
        frame.replyStart = 0;
        frame.headerLength -= start;
        frame.framedLength -= start;
    }
    return frame.framedLength;
}

uint32_t decodeChunkedInPlace(char* bytes, const ReplyFrame& frame) {
    // Both start after the head: chunk data moves down over the size lines.
    ReplyFrame walk;
    walk.chunkLine = frame.headerLength;
    walk.scanned = frame.headerLength;
    uint32_t written = frame.headerLength;
    while (walk.chunkPhase != ChunkPhase::done) {
        const ChunkStep step = chunkStep(bytes, frame.framedLength, walk, nullptr);
        if (step.state != ReplyState::whole) {
            return written;
        }
        std::memmove(bytes + written, bytes + step.dataStart, step.dataLength);
        written += step.dataLength;
    }
    return written;
}
