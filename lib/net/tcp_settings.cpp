#include "net/tcp_settings.h"

#include "file/file_env.h"
#include "text/bounded_text.h"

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
