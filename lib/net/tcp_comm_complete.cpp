// The completion test of the exchange layer, run after every received chunk.

#include "net/tcp_comm.h"

#include "net/http_agent.h"
#include "net/http_mime_buffer.h"
#include "net/tcp_words.h"
#include "text/bounded_text.h"
#include "text/heap_block.h"
#include "text/message.h"
#include "text/numbers.h"
#include "text/text_shaping.h"

namespace {

// Lines of the completion test, in characters.
constexpr int32_t jobLineCapacity = 79;
// Index at which the value of the "job:", "url:" and "agent:" lines starts.
constexpr int32_t jobValueColumn = 7;

// "<label>" with the value laid in from jobValueColumn: "job:   120".
void columnLine(const char* label, const char* value, char* line) {
    copyText(label, line);
    overlayText(value, line + jobValueColumn);
}

} // namespace

bool dwTcpComm::IsComplete() {
    clearText(receivedContentType);
    uint32_t total = 0;
    const char* bytes = Received(&total);
    if (bytes == nullptr || total == 0) {
        composeMessage(message, {wordBuffer, wordNull, menuData, 1});
        return false;
    }
    MimeKind kind = mimeKindUnknown;
    if (!classify(bytes, total, kind, message)) {
        return false;
    }
    if (kind != mimeKindGetComplete && kind != mimeKindSizedComplete) {
        composeMessage(message,
                       {wordBuffer, wordNot, wordComplete, menuGet, wordOr, wordPost, wordJob});
        return false;
    }
    dwMimeBuffer mime;
    bool isPost = false;
    char* target = mime.Load(bytes, total, true) ? mime.RequestTarget(&isPost) : nullptr;
    if (target == nullptr) {
        copyText(mime.Message(), message);
        return false;
    }
    if (!requestTarget.Parse(target)) {
        composeMessage(message, {wordBuffer, requestTarget.Message()});
        releaseBlock(target);
        return false;
    }
    ShowJobLine(total);
    TakeContentType(bytes, total);
    ShowTargetLine(target, isPost);
    releaseBlock(target);
    TakeUserAgent(bytes, total);
    return true;
}

// "job:   <total> bytes".
void dwTcpComm::ShowJobLine(uint32_t total) {
    if (!ShowsVerboseLines()) {
        return;
    }
    char number[16];
    clearText(number);
    appendNumber(total, number);
    char line[jobLineCapacity + 1];
    clearText(line);
    columnLine("job:", number, line);
    appendWord(word(wordBytes), line);
    ShowLine(DisplayLabel(word(wordBuffer)), line, colourUnchanged, false);
}

// "url:   GET <target>", or POST for a POST request or a reply.
void dwTcpComm::ShowTargetLine(const char* target, bool sized) {
    if (!ShowsVerboseLines()) {
        return;
    }
    char line[jobLineCapacity + 1];
    clearText(line);
    columnLine("url:", sized ? tcpWord(tcpWordPost) : tcpWord(tcpWordGet), line);
    appendWord(target, line);
    ShowLine(DisplayLabel(word(wordBuffer)), line, colourUnchanged, false);
}

// The Content-Type value, shown as "Content-Type: <type>" when not blank.
void dwTcpComm::TakeContentType(const char* bytes, uint32_t total) {
    char scratch[receivedTypeCapacity + 1];
    clearText(scratch);
    if (!findHeaderWithin("Content-Type", bytes, total, receivedContentType, scratch) ||
        !ShowsVerboseLines() || textLength(receivedContentType) == 0) {
        return;
    }
    char line[jobLineCapacity + 1];
    clearText(line);
    composeMessage(line, {"Content-Type:", receivedContentType});
    ShowLine(DisplayLabel(word(wordBuffer)), line, colourUnchanged, false);
}

// The User-Agent value and the browser kind it names, shown as
// "agent: <kind>, <user agent>".
void dwTcpComm::TakeUserAgent(const char* bytes, uint32_t total) {
    char scratch[receivedTypeCapacity + 1];
    clearText(scratch);
    char agent[receivedAgentCapacity + 1];
    clearText(agent);
    if (!findHeaderWithin("User-Agent", bytes, total, agent, scratch)) {
        return;
    }
    copyText(agent, receivedAgent);
    terminateText(agent);
    browserKind = classifyAgent(agent);
    if (!ShowsVerboseLines()) {
        return;
    }
    char kind[16];
    clearText(kind);
    appendNumber(browserKind, kind);
    appendText(punctuation(punctComma), kind);
    char line[jobLineCapacity + 1];
    clearText(line);
    columnLine("agent:", kind, line);
    appendWord(agent, line);
    ShowLine(DisplayLabel(word(wordBuffer)), line, colourUnchanged, false);
}
