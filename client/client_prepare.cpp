#include "client.h"

#include "console/process_arguments.h"
#include "console/standard_input.h"
#include "text/base64.h"
#include "text/bounded_text.h"
#include "text/buffer_dynamic.h"
#include "text/char_class.h"
#include "text/heap_block.h"
#include "text/message.h"
#include "text/url_escape.h"
#include "text/vocabulary.h"

namespace {

// Escapes count bytes with spaces encoded and appends them; the escaped
// block is wiped and freed on every way out.
bool addEscaped(const char* bytes, int32_t count, dwBufferDynamic& labelData, char* messageArea) {
    int32_t escapedLength = 0;
    char* escaped = escape(bytes, count, &escapedLength, messageArea, true);
    if (escaped == nullptr) {
        return false;
    }
    const bool added =
        labelData.AddText(escaped, messageArea, static_cast<uint32_t>(escapedLength));
    releaseWiped(escaped, escapedLength);
    return added;
}

// "no text to print": neither label lines nor any byte on standard input.
void composeNoTextToPrint(char* messageArea) {
    composeMessage(messageArea, {menuNo, menuText, menuTo, menuPrint});
}

} // namespace

// Trailing blanks are cut, leading blanks and tabs stay. An empty or
// all-blank argument is a blank label line of its own: it goes as one
// escaped blank ("%20"), since web servers merge away empty path segments,
// and the lines after it are still sent.
bool jtClient::AddLabelLine(char* argument, dwBufferDynamic& labelData) {
    terminateText(argument);
    const int32_t length = rawLength(argument);
    if (!labelData.AddText("/", message, 0)) {
        return false;
    }
    if (length == 0) {
        return addEscaped(" ", 1, labelData, message);
    }
    return addEscaped(argument, length, labelData, message);
}

// The job is encoded straight into a block of its own and freed at once, so
// a large job never sits beside a second copy of itself, nor its base64 text
// beside more than the one copy the label data takes.
bool jtClient::AddPrintJob(char* job, int32_t length, dwBufferDynamic& labelData) {
    const uint32_t count = length > 0 ? static_cast<uint32_t>(length) : 0;
    const int64_t size = base64EncodedSize(count, base64OneLine);
    char* encoded = nullptr;
    if (count == 0) {
        composeMessage(message, {wordNeed, menuData});
    } else if (size + 1 > maxBlockSize) {
        notEnoughMemory(message);
    } else {
        encoded = newDwBuffer(static_cast<int32_t>(size + 1), message, dwZeroFilled, nullptr);
        if (checkMemory(encoded, message)) {
            encodeBase64(job, count, base64OneLine, base64UrlSafe, encoded);
        }
    }
    releaseWiped(job, length);
    if (encoded == nullptr) {
        return false;
    }
    bool added = labelData.AddText("/base64:", message, 0);
    if (added && !labelData.Add(encoded, static_cast<uint32_t>(size), nullptr, nullptr)) {
        copyText(labelData.Message(), message);
        added = false;
    }
    releaseWiped(encoded, static_cast<int32_t>(size));
    return added;
}

// An empty input gives no block and leaves the message area blank: there is
// nothing to print, and the run says so rather than end on a bare "0".
char* jtClient::ReadLabelInput(int32_t* length) {
    clearText(message);
    char* input = readStandardInput(length, message, false);
    if (input == nullptr && isBlank(message)) {
        composeNoTextToPrint(message);
    }
    return input;
}

bool jtClient::AddStandardInput(dwBufferDynamic& labelData) {
    int32_t length = 0;
    char* input = ReadLabelInput(&length);
    if (input == nullptr) {
        return false;
    }
    if (options.formatNumber == formatPage) {
        return AddPrintJob(input, length, labelData);
    }
    const bool added = CheckStandardInput(input, length) && labelData.AddText("/", message, 0) &&
                       addEscaped(input, length, labelData, message);
    releaseWiped(input, length);
    return added;
}

// Standard input that is closed counts as none, like the null device: the
// label lines given as arguments are what there is to print.
bool jtClient::ChooseStandardInput(int32_t labelLines, bool* fromInput) {
    *fromInput = stdinRedirected();
    if (!*fromInput && labelLines == 0) {
        composeNoTextToPrint(message);
        return false;
    }
    if (*fromInput && labelLines > 0) {
        composeMessage(message, {wordCanNot, wordUse, menuText, wordArgument});
        plural(0, message);
        appendWords(message, {wordWith, "stdin"});
        return false;
    }
    return true;
}

bool jtClient::FetchLabelLine(int32_t operand, int32_t lineNumber, char* argument) {
    const int32_t index = options.operands[operand];
    clearText(argument, argumentCapacity + 1);
    return fetchArgument(index, argument) && CheckLabelLine(index, lineNumber, argument);
}

bool jtClient::TakeAddress() {
    const int32_t index = options.operands[0];
    if (!CheckAddress(index) || !fetchArgument(index, serverAddress)) {
        return false;
    }
    return TakeUrlForm();
}

bool jtClient::PrepareRequest() {
    if (options.dotsGiven != 0) {
        composeMessage(message, {"--dpmm", "is for --preview= only"});
        return false;
    }
    if (options.operandCount == 0) {
        composeNoTextToPrint(message);
        return false;
    }
    if (!TakeAddress()) {
        return false;
    }
    char argument[argumentCapacity + 1];
    dwBufferDynamic labelData;
    const int32_t labelLines = options.operandCount - 1;
    for (int32_t line = 1; line <= labelLines; line++) {
        if (!FetchLabelLine(line, line, argument) || !AddLabelLine(argument, labelData)) {
            return false;
        }
    }
    bool fromInput = false;
    if (!ChooseStandardInput(labelLines, &fromInput) ||
        (fromInput && !AddStandardInput(labelData)) ||
        !ComposeRequest(labelData.Contents(nullptr))) {
        return false;
    }
    if (options.verbose != 0) {
        ShowRequestLines(argument);
    }
    return true;
}
