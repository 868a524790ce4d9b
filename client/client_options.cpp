// The command line read once: options into the options value, the places of
// the other arguments (address and label lines) into its operand list.

#include "client.h"

#include "console/process_arguments.h"
#include "net/tcp_settings.h"
#include "preview/label_preview.h"
#include "preview/preview_words.h"
#include "text/bounded_text.h"
#include "text/char_class.h"
#include "text/message.h"
#include "text/numbers.h"
#include "text/text_search.h"

#include <cstring>

namespace {

// Format options, tested in this order against the text after "-"; each
// matches when the text begins with its name, letter case ignored, so
// "-eplzpl" selects epl. The page-printer job takes "print=" and a name.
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

bool beginsWith(const char* name, const char* text) {
    return findText(name, text, false) == 0;
}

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

constexpr char checkOption[] = "--check";
constexpr char previewOption[] = "--preview=";
constexpr int32_t previewOptionLength = sizeof previewOption - 1;

// value (terminated) is the plain decimal form of number: "8", not "08" nor "8x".
bool isPlainNumber(const char* value, int32_t number) {
    char written[16];
    clearText(written);
    appendNumber(number, written);
    terminateText(written);
    return textEquals(written, value);
}

} // namespace

// Every argument is looked at once, in order. An option refused stops the
// scan, so an option after it is not applied (a -v after it shows no
// banner); --help and --version stop it too, and win over everything else.
bool jtClient::ReadCommandLine() {
    if (!CheckArgumentCount()) {
        return false;
    }
    if (storedArgumentCount() <= 1) {
        usageWanted = 1;
        composeMessage(message, {wordNeed, wordArgument});
        plural(0, message);
        return false;
    }
    char argument[argumentCapacity + 1];
    bool optionsEnded = false;
    bool ok = true;
    for (int32_t index = 1; ok && options.infoWanted == infoNone && index <= lastArgumentLooked;
         index++) {
        clearText(argument);
        if (!fetchArgument(index, argument)) {
            break;
        }
        if (!optionsEnded && EndsOptions(argument)) {
            optionsEnded = true;
        } else if (!optionsEnded && argument[0] == '-') {
            ok = ApplyOption(argument, index);
        } else {
            options.operands[options.operandCount++] = index;
        }
    }
    // A preview is written where a banner would spoil it.
    if (options.verbose != 0 && options.previewWanted == 0) {
        ShowBanner();
    }
    return ok;
}

// The argument is a bounded text of argumentCapacity characters, so the
// printer name position lies inside it. "-print" must be followed by "=" and
// a name: "-printer=HP4" or "-printHP4" would send a job to another printer.
// The switches "s" and "v" are lower case only.
bool jtClient::ApplyOption(char* argument, int32_t index) {
    for (const InfoOption& info : infoOptions) {
        if (isExactly(info.spelling, argument)) {
            options.infoWanted = info.request;
            return true;
        }
    }
    if (argument[1] == '-') {
        return ApplyLongOption(argument, index);
    }
    const char* option = argument + 1;
    for (const FormatOption& rule : formatOptions) {
        if (!beginsWith(rule.name, option)) {
            continue;
        }
        if (rule.format == formatPage) {
            if (argument[printerNameStart - 1] != '=' || isBlank(argument + printerNameStart)) {
                break;
            }
            if (!CheckPrinterName(index, argument)) {
                return false;
            }
            copyText(argument + printerNameStart, options.printerName);
        }
        options.formatNumber = rule.format;
        return true;
    }
    if (option[0] == 's') {
        options.secure = 1;
        return true;
    }
    if (option[0] == 'v') {
        options.verbose = 1;
        return true;
    }
    terminateText(argument);
    composeMessage(message, {wordUnknown, "option", argument});
    return false;
}

// The options with a value are spelt as here, in this letter case, "=" and
// the value; "--timeout" without "=" is unknown. "--check" takes no value.
bool jtClient::ApplyLongOption(char* argument, int32_t index) {
    using TakeValue = bool (jtClient::*)(const char* value, int32_t index);
    static constexpr struct {
        const char* prefix;
        TakeValue take;
    } valueOptions[] = {
        {"--preview=", &jtClient::TakePreviewFile},
        {"--dpmm=", &jtClient::TakeDotsPerMm},
        {"--timeout=", &jtClient::TakeTimeout},
    };
    if (isExactly(checkOption, argument)) {
        options.previewWanted = 1;
        options.checkWanted = 1;
        return true;
    }
    for (const auto& option : valueOptions) {
        if (startsWith(argument, option.prefix)) {
            char value[argumentCapacity + 1];
            setTextTrimmed(value, argument + rawLength(option.prefix));
            return (this->*option.take)(value, index);
        }
    }
    terminateText(argument);
    composeMessage(message, {wordUnknown, "option", argument});
    return false;
}

// The file name is taken byte for byte as given, blanks included; one too
// long for the argument text, or one that lost characters on its way in,
// is refused rather than cut or changed.
bool jtClient::TakePreviewFile(const char*, int32_t index) {
    options.previewWanted = 1;
    const int32_t length = argumentLength(index) - previewOptionLength;
    if (length > argumentCapacity - previewOptionLength) {
        composeMessage(message,
                       {previewWord(previewWordPreviewOption), previewWord(previewWordNameLonger),
                        argumentCapacity - previewOptionLength, wordBytes});
        return false;
    }
    if (!argumentExact(index)) {
        composeMessage(message, {previewWord(previewWordPreviewOption), menuFile, menuName,
                                 previewWord(previewWordCodePageLoss)});
        return false;
    }
    char argument[argumentCapacity + 1];
    clearText(argument);
    (void)fetchArgument(index, argument);
    const int32_t kept = length < 0 ? 0 : length;
    std::memcpy(options.previewFile, argument + previewOptionLength, static_cast<size_t>(kept));
    options.previewFile[kept] = '\0';
    if (isBlank(options.previewFile)) {
        composeMessage(message, {wordNeed, menuFile, menuName, menuAfter,
                                 previewWord(previewWordPreviewOption)});
        return false;
    }
    return true;
}

bool jtClient::TakeDotsPerMm(const char* value, int32_t) {
    const int32_t number = parseLong(value);
    if (!isPrinterResolution(number) || !isPlainNumber(value, number)) {
        composeMessage(message,
                       {previewWord(previewWordDpmm), previewWord(previewWordResolutions)});
        return false;
    }
    options.dotsPerMm = number;
    options.dotsGiven = 1;
    return true;
}

// The same seconds as DW_TCP_TIMEOUT takes, 0 for none; anything else is
// refused rather than read as best it can: "--timeout=0x2 is not a whole
// number of seconds from 0 to 2147482".
bool jtClient::TakeTimeout(const char* value, int32_t) {
    if (!isWholeTimeoutSeconds(value)) {
        composeMessage(message,
                       {"--timeout", touching(punctEquals), touching(value), wordIs, wordNot, wordA,
                        "whole number of seconds from 0 to", maxTcpTimeoutSeconds});
        return false;
    }
    options.timeoutSeconds = parseLong(value);
    return true;
}

bool jtClient::EndsOptions(const char* argument) {
    return isExactly("--", argument);
}
