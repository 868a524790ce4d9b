// The settings of "dw.env" as this run uses them. With -v, comment lines
// name the file and the settings in effect (their values, never the file's
// other lines). A DW_TCP_TIMEOUT or DW_TCP_LOG value that cannot mean what
// it says is named once on standard error, and the run goes on: a typo
// should not silently mean "wait forever" or "log nothing". So is a
// DW_TCP_TIMEOUT of the environment where no dw.env lets it in. --timeout=
// takes the place of DW_TCP_TIMEOUT, which is then neither shown nor checked.

#include "client.h"

#include "console/process_environment.h"
#include "file/file_env.h"
#include "net/tcp_settings.h"
#include "platform/runtime_files.h"
#include "text/bounded_text.h"
#include "text/message.h"
#include "text/text_search.h"

#include <cstdio>

namespace {

// Room for a setting's value, and for a line about one, in characters.
constexpr int32_t settingCapacity = 127;
constexpr int32_t settingLineCapacity = 255;

// One line on standard error, after the program's name.
void printNotice(const char* text) {
    (void)std::fprintf(stderr, "tagwcl: %s\n", text);
    (void)std::fflush(stderr);
}

// "DW_TCP_TIMEOUT "15s" is not a whole number of seconds from 0 to 2147482,
// taken as 15 seconds" (or "taken as no time-out").
void checkTimeout(const char* value, char* line) {
    if (isWholeTimeoutSeconds(value)) {
        return;
    }
    const int32_t taken = findTcpTimeoutSeconds();
    composeMessage(line, {settingTcpTimeout, punctQuote, touching(value), touching(punctQuote),
                          wordIs, wordNot, wordA, "whole number of seconds from 0 to",
                          maxTcpTimeoutSeconds, touching(punctComma), "taken as"});
    if (taken == 0) {
        appendWords(line, {"no time-out"});
    } else {
        appendWords(line, {taken, "seconds"});
    }
    terminateText(line);
    printNotice(line);
}

// "DW_TCP_LOG "yes" turns no log on: send, rcve or both".
void checkLog(const char* value, char* line) {
    bool sent = false;
    bool received = false;
    tcpLogDirections(value, sent, received);
    if (sent || received) {
        return;
    }
    composeMessage(line, {settingTcpLog, punctQuote, touching(value), touching(punctQuote),
                          "turns no", wordLog, wordOn, touching(punctColon), "send, rcve or both"});
    terminateText(line);
    printNotice(line);
}

// The settings the network layers read, each with the check of its value.
struct SettingUsed {
    const char* key;
    void (*check)(const char* value, char* line); // null: any value is taken
};
constexpr SettingUsed settingsUsed[] = {
    {settingTcpLog, checkLog},
    {settingTcpTimeout, checkTimeout},
    {settingTrustCa, nullptr},
};

// "DW_TCP_TIMEOUT "30" is read only with a dw.env in the working folder,
// taken as no time-out: give --timeout=SECONDS".
void noticeTimeoutWithoutFile(char* line) {
    char value[settingCapacity + 1];
    clearText(value);
    if (!getEnvironment(settingTcpTimeout, value)) {
        return;
    }
    composeMessage(line,
                   {settingTcpTimeout, punctQuote, touching(value), touching(punctQuote), wordIs,
                    "read only with a dw.env in the working folder", touching(punctComma),
                    "taken as no time-out", touching(punctColon), "give --timeout=SECONDS"});
    terminateText(line);
    printNotice(line);
}

} // namespace

// "// dw.env loaded from /home/labels", then "// DW_TCP_LOG=both" for each
// setting in effect (the environment's value where it overrides the file).
void jtClient::ReviewSettings() const {
    const bool timeoutGiven = options.timeoutSeconds != timeoutNotGiven;
    char line[settingLineCapacity + 1];
    clearText(line);
    dwFileEnv* settings = dwFileEnvShared(nullptr, nullptr);
    if (settings == nullptr) {
        if (!timeoutGiven) {
            noticeTimeoutWithoutFile(line);
        }
        return; // no dw.env: no setting is looked up
    }
    if (options.verbose != 0) {
        char folder[settingLineCapacity + 1];
        clearText(folder);
        const bool known = runtimeCurrentDir(folder, static_cast<int32_t>(sizeof folder)) == 0;
        clearText(line);
        composeMessage(line, {settings->FileName(), "loaded from", known ? folder : "?"});
        PrintCommentLine(line);
    }
    for (const SettingUsed& setting : settingsUsed) {
        char value[settingCapacity + 1];
        clearText(value);
        if ((timeoutGiven && textEquals(setting.key, settingTcpTimeout)) ||
            !findTcpSetting(setting.key, value)) {
            continue;
        }
        terminateText(value);
        if (options.verbose != 0) {
            clearText(line);
            composeMessage(line, {setting.key, touching(punctEquals), touching(value)});
            PrintCommentLine(line);
        }
        if (setting.check != nullptr) {
            clearText(line);
            setting.check(value, line);
        }
    }
}
