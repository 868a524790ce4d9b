#include "client.h"

#include "console/console_support.h"
#include "net/http_client.h"
#include "text/bounded_text.h"
#include "text/char_class.h"
#include "text/message.h"

// The server's answer is one line in the reply body: "1" and a confirmation,
// shown whole in green; any other first character and the reason, which
// becomes the message after that character (an empty body: empty message).
bool jtClient::Submit() {
    if (isBlank(urlBase)) {
        composeMessage(message, {wordNeed, wordUrl, "base"});
        return false;
    }
    if (isBlank(urlData)) {
        composeMessage(message, {wordNeed, wordUrl, menuData});
        return false;
    }
    dwTcpHttp http(urlBase, nullptr, 0, 0);
    if (verbose == 0) {
        http.SetQuiet(true);
    }
    if (!http.Get(urlData, nullptr, 0)) {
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
    if (answer[0] == '1') {
        dwConsoleSupport console;
        console.PrintInColour(answer, colourGreen, lineSingle, backgroundBlack);
        return true;
    }
    copyText(answer[0] == '\0' ? "" : answer + 1, message);
    return false;
}
