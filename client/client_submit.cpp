#include "client.h"

#include "console/console_support.h"
#include "net/http_client.h"
#include "net/tcp_words.h"
#include "text/bounded_text.h"
#include "text/char_class.h"
#include "text/message.h"
#include "text/peer_text.h"
#include "text/text_shaping.h"

#include <cstring>

namespace {

// Room for the accepted answer: the console shows at most its widest line.
constexpr int32_t acceptedCapacity = static_cast<int32_t>(consoleWidest);

} // namespace

// The exchange lives in its own call, so the HTTP object is gone (its
// closing trace lines shown) before the result line is printed.
bool jtClient::Submit() {
    if (isBlank(urlBase)) {
        composeMessage(message, {wordNeed, wordUrl, wordBase});
        return false;
    }
    if (isBlank(urlData)) {
        composeMessage(message, {wordNeed, wordUrl, menuData});
        return false;
    }
    char accepted[acceptedCapacity + 1];
    clearText(accepted);
    if (!Exchange(accepted)) {
        return false;
    }
    terminateText(accepted);
    makePeerTextShowable(accepted);
    dwConsoleSupport console;
    console.PrintInColour(accepted, colourGreen, lineSingle, backgroundBlack);
    return true;
}

// The server's answer is the first line of the reply body: "1" and a
// confirmation, kept whole for the green line; any other first character and
// the reason, which becomes the message after that character (an empty body:
// an empty message). Only a reply with a 2xx status can accept: any other
// status fails with the body's reason when the body is a refusal ("0..."),
// else with "server answered <status> <reason>".
bool jtClient::Exchange(char* accepted) {
    dwTcpHttp http(urlBase, nullptr, 0, 0);
    if (options.verbose == 0) {
        http.SetQuiet(true);
    }
    if (options.timeoutSeconds != timeoutNotGiven) {
        http.SetTimeoutSeconds(options.timeoutSeconds);
    }
    if (!http.Get(urlData)) {
        copyText(http.Message(), message);
        return false;
    }
    uint32_t length = 0;
    uint32_t bodyOffset = 0;
    const char* reply = http.ReplyBody(&length, &bodyOffset);
    if (reply == nullptr) {
        copyText(http.Message(), message);
        return false;
    }
    const char* answer = reply + bodyOffset;
    const size_t lineLength = std::strcspn(answer, "\r\n");
    const int32_t status = http.ReplyStatus();
    if (status < 200 || status > 299) {
        if (answer[0] == '0') {
            copyTextLimited(answer + 1, message, static_cast<int32_t>(lineLength) - 1);
        } else {
            composeMessage(message,
                           {wordServer, tcpWord(tcpWordAnswered), status, http.ReplyReason()});
        }
        return false;
    }
    if (answer[0] == '1') {
        copyTextLimited(answer, accepted, static_cast<int32_t>(lineLength));
        return true;
    }
    copyTextLimited(answer[0] == '\0' ? "" : answer + 1, message,
                    lineLength == 0 ? 0 : static_cast<int32_t>(lineLength) - 1);
    return false;
}
