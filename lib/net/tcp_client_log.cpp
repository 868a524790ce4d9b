// The transfer log of the client layer: one "message.log" record per
// logged request or reply.

#include "net/tcp_client.h"

#include "file/log_file.h"
#include "net/tcp_words.h"
#include "text/bounded_text.h"
#include "text/message.h"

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
    const char* kind = sent ? menuWord(word(menuSend)) : tcpWord(tcpWordReceipt);
    dwLogRecord(kind, description, 0, bytes, count, 1);
    return true;
}
