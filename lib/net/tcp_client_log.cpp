// The transfer log of the client layer: one "message.log" record per
// logged request or reply.

#include "net/tcp_client.h"

#include "file/log_file.h"
#include "net/tcp_words.h"
#include "text/bounded_text.h"
#include "text/message.h"

namespace {

// Room for a record's kind, "send" or "receipt".
constexpr int32_t logKindCapacity = 15;
// Room for the trace line about a log that cannot be written.
constexpr int32_t logLineCapacity = 63;

} // namespace

bool dwTcpClient::LogTransfer(TransferDirection direction, const char* bytes, int32_t count,
                              const char* label) {
    if (bytes == nullptr || count <= 0) {
        return nullData(message);
    }
    const bool sent = direction == TransferDirection::sent;
    if (!(sent ? LogSent() : LogReceived())) {
        return true;
    }
    char description[dwLogHeaderCapacity + 1];
    clearText(description);
    composeMessage(description, {label, touching(punctComma), count, wordBytes});
    terminateText(description);
    // The kind in a text of its own: writing the record composes messages,
    // which reuse menuWord's scratch text.
    char kind[logKindCapacity + 1];
    clearText(kind);
    if (sent) {
        (void)stripHotKey(word(menuSend), kind, true);
    } else {
        copyText(tcpWord(tcpWordReceipt), kind);
        terminateText(kind);
    }
    if (!dwLogRecord(kind, description, 0, bytes, count, 1) && ShowsVerboseLines()) {
        // Without -v a log that cannot be written stays a quiet side matter.
        char line[logLineCapacity + 1];
        clearText(line);
        composeMessage(line, {wordCanNot, menuWrite, "message.log"});
        ShowLine(DisplayLabel(tcpWord(tcpWordClient)), line, colourRed, traceWhenVerbose);
    }
    return true;
}
