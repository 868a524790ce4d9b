/*
 * Reads the network settings through the process's shared file environment and turns them into
 * values. findTcpSetting is the one look-up: findTcpTimeoutSeconds builds on it, while
 * isWholeTimeoutSeconds and tcpLogDirections only judge a value they are handed.
 */
#include "net/tcp_settings.h"

#include "file/file_env.h"
#include "text/bounded_text.h"
#include "text/char_class.h"
#include "text/numbers.h"
#include "text/text_search.h"
#include "text/text_shaping.h"

namespace {

// Room for the DW_TCP_TIMEOUT value, in characters.
constexpr int32_t timeoutSettingCapacity = 15;
// Characters of a DW_TCP_LOG value that are compared.
constexpr int32_t logSettingCompared = 4;
// Digits of the longest whole number of seconds taken.
constexpr int32_t timeoutDigitsMost = 7;

} // namespace

bool findTcpSetting(const char* key, char* out) {
    copyText(nullptr, out);
    dwFileEnv* settings = dwFileEnvShared(nullptr, nullptr);
    if (settings == nullptr) {
        return false;
    }
    if (!settings->Find(key, out, 1)) {
        // Blanked again, so a false return always leaves out empty.
        copyText(nullptr, out);
        return false;
    }
    return true;
}

int32_t findTcpTimeoutSeconds() {
    char value[timeoutSettingCapacity + 1];
    clearText(value);
    if (!findTcpSetting(settingTcpTimeout, value)) {
        return 0;
    }
    terminateText(value);
    const int32_t seconds = parseLong(value);
    if (seconds <= 0) {
        return 0;
    }
    // Example: "99999999" parses past the limit of 2147482 (INT32_MAX / 1000 - 1) and is cut to
    // it.
    return seconds > maxTcpTimeoutSeconds ? maxTcpTimeoutSeconds : seconds;
}

bool isWholeTimeoutSeconds(const char* value) {
    while (value != nullptr && isWhite(static_cast<unsigned char>(*value))) {
        value++;
    }
    int32_t digits = 0;
    int64_t seconds = 0;
    for (; value != nullptr && isDigit(static_cast<unsigned char>(*value)); value++) {
        // Eight or more digits fail here; seven digits cannot overflow, and "9999999" still fails
        // the limit check at the end.
        if (++digits > timeoutDigitsMost) {
            return false;
        }
        seconds = seconds * 10 + (*value - '0');
    }
    for (; value != nullptr && *value != '\0'; value++) {
        if (!isWhite(static_cast<unsigned char>(*value))) {
            return false;
        }
    }
    // A null, empty or blanks-only value has no digits and fails.
    return digits > 0 && seconds <= maxTcpTimeoutSeconds;
}

void tcpLogDirections(const char* value, bool& sent, bool& received) {
    char compared[logSettingCompared + 1];
    clearText(compared);
    // compared holds four characters, so longer values are cut: "Sending" becomes "send" and turns
    // on sent.
    copyText(value, compared);
    lowerText(compared);
    const bool both = textEquals(compared, "both");
    received = both || textEquals(compared, "rcve");
    sent = both || textEquals(compared, "send");
}
