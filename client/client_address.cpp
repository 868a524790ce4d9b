#include "client.h"

#include "text/bounded_text.h"
#include "text/message.h"
#include "text/text_search.h"
#include "text/vocabulary.h"

namespace {

// Index of the first of the characters in text, or -1.
int32_t firstOf(const char* text, const char* characters) {
    for (int32_t i = 0; text[i] != '\0'; i++) {
        for (int32_t j = 0; characters[j] != '\0'; j++) {
            if (text[i] == characters[j]) {
                return i;
            }
        }
    }
    return -1;
}

} // namespace

// "https://10.0.0.5:8443/" is the address "10.0.0.5:8443" with -s; the
// scheme goes in any letter case. Only host and port may follow it, and a
// single "/": a path, query or user part would be sent nowhere, so it fails
// rather than being dropped. The bare form "10.0.0.5:8443" follows the same
// rule: "10.0.0.5:8443/zpl" would put "zpl" in front of the label data.
bool jtClient::TakeUrlForm() {
    char given[serverAddressCapacity + 1];
    setTextTrimmed(given, serverAddress);
    const bool https = startsWithFolded(given, "https://");
    const bool http = startsWithFolded(given, "http://");
    if (http && options.secure != 0) {
        composeMessage(message, {"https:// or -s, not http:// with -s"});
        return false;
    }
    const char* rest = given + (https ? 8 : (http ? 7 : 0));
    const int32_t userEnd = firstOf(rest, "@");
    const int32_t hostEnd = firstOf(rest, "/?#");
    const char* extra = nullptr;
    if (userEnd >= 0 && (hostEnd < 0 || userEnd < hostEnd)) {
        extra = "user part";
    } else if (hostEnd >= 0 && !(rest[hostEnd] == '/' && rest[hostEnd + 1] == '\0')) {
        extra = rest[hostEnd] == '/' ? word(wordPath) : "query";
    }
    if (extra != nullptr) {
        // "address http://h/x holds a path; give host and port only"
        composeMessage(message, {"address", given, "holds a", extra, touching(";"), "give host and",
                                 wordPort, "only"});
        return false;
    }
    clearText(serverAddress);
    copyTextLimited(rest, serverAddress, hostEnd >= 0 ? hostEnd : serverAddressCapacity);
    terminateText(serverAddress);
    if (https) {
        options.secure = 1;
    }
    return true;
}
