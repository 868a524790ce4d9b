#include "client.h"

#include "text/bounded_text.h"
#include "text/message.h"
#include "text/text_search.h"

namespace {

// Format options, tested in this order against the text after "-"; each
// matches when the text begins with its name, letter case ignored, so
// "-eplzpl" selects epl.
struct FormatOption {
    const char* name;
    uint32_t format;
};
constexpr FormatOption formatOptions[] = {
    {"ascii", formatAscii},
    {"epl", formatEpl},
    {"zpl", formatZpl},
    {"print", formatPage},
};

bool beginsWith(const char* name, const char* text) { return findText(name, text, false) == 0; }

// The options that ask for a text instead of a request; each is taken only
// as spelt here, whole.
struct InfoOption {
    const char* spelling;
    InfoRequest request;
};
constexpr InfoOption infoOptions[] = {
    {"--help", infoHelp},
    {"-h", infoHelp},
    {"-?", infoHelp},
    {"--version", infoVersion},
};

// The argument (a blank-padded bounded text) is spelling and nothing more.
bool isExactly(const char* spelling, const char* argument) {
    return textLength(argument) == rawLength(spelling) && findText(spelling, argument, true) == 0;
}

} // namespace

// The argument is a bounded text of argumentCapacity characters, so the
// printer name position lies inside it: "-print" leaves the name blank and
// "-printer" names printer "r". The switches "s" and "v" are lower case only.
bool jtClient::ApplyOption(char* argument, int32_t index) {
    for (const InfoOption& info : infoOptions) {
        if (isExactly(info.spelling, argument)) {
            infoWanted = info.request;
            return true;
        }
    }
    const char* option = argument + 1;
    for (const FormatOption& rule : formatOptions) {
        if (beginsWith(rule.name, option)) {
            formatNumber = rule.format;
            if (rule.format == formatPage) {
                if (!CheckPrinterName(index, argument)) {
                    return false;
                }
                copyText(argument + printerNameStart, printerName);
            }
            return true;
        }
    }
    if (option[0] == 's') {
        secure = 1;
        return true;
    }
    if (option[0] == 'v') {
        verbose = 1;
        ShowBanner();
        return true;
    }
    terminateText(argument);
    composeMessage(message, {wordUnknown, "option", argument});
    return false;
}

bool jtClient::EndsOptions(const char* argument) {
    return isExactly("--", argument);
}
