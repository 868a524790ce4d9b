#include "net/tcp_settings.h"

#include "file/file_env.h"
#include "text/bounded_text.h"
#include "text/numbers.h"

namespace {

// Room for the DW_TCP_TIMEOUT value, in characters.
constexpr int32_t timeoutSettingCapacity = 15;

} // namespace

bool findTcpSetting(const char* key, char* out) {
    copyText(nullptr, out);
    dwFileEnv* settings = dwFileEnvShared(nullptr, nullptr);
    if (settings == nullptr) {
        return false;
    }
    if (!settings->Find(key, out, 1)) {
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
    return seconds > maxTcpTimeoutSeconds ? maxTcpTimeoutSeconds : seconds;
}
