#include "client.h"

#include "text/bounded_text.h"
#include "text/bytes.h"
#include "text/char_class.h"
#include "text/heap_block.h"
#include "text/message.h"
#include "text/url_escape.h"

#include <algorithm>
#include <array>

namespace {

// Indexed by LabelFormat (formatPage is the last): each name is put at its
// format's place, and the check below fails the build when one is missing.
constexpr uint32_t formatCount = formatPage + 1;
constexpr std::array<const char*, formatCount> formatNames = [] {
    std::array<const char*, formatCount> names{};
    names[formatNull] = "null";
    names[formatEpl] = "epl";
    names[formatZpl] = "zpl";
    names[formatAscii] = "ascii";
    names[formatPage] = "page";
    return names;
}();
static_assert(std::ranges::find(formatNames, nullptr) == formatNames.end(),
              "a LabelFormat without a name");

// Room of url base beyond the server address: the scheme and the NUL.
constexpr int32_t urlBaseRoom = 32;
// Room of url data beyond the label data and the escaped printer name:
// "/print-", the "/" before the label data and the NUL.
constexpr int64_t urlDataRoom = 16;
// Where the values of the verbose request lines begin.
constexpr int32_t requestValueColumn = 16;

// A heap text of size bytes; null with the allocation's message.
char* newUrlText(int64_t size, char* messageArea) {
    if (size > maxBlockSize) {
        notEnoughMemoryFor("newDwCopy", size, messageArea);
        return nullptr;
    }
    return newDwCopy(nullptr, static_cast<int32_t>(size), messageArea, nullptr);
}

} // namespace

const char* formatName(uint32_t number) {
    return number < formatCount ? formatNames[number] : nullptr;
}

// url data: "/" + format name, or "/print-" + printer name, then "/" unless
// the label data starts with one, then the label data:
// "/zpl/%5eXA/%5eXZ", "/print-HP4/base64:TWFu".
bool jtClient::ComposeRequest(const char* labelData) {
    ReleaseUrls();
    if (isBlank(serverAddress)) {
        composeMessage(message, {wordNeed, wordIpAddress});
        return false;
    }
    if (labelData == nullptr) {
        composeMessage(message, {wordNeed, menuLabel, menuText});
        return false;
    }
    // The printer name goes escaped, so a blank or a "/" in it cannot break
    // the request line or the path; plain names (HP4, Office-2) are unchanged.
    char* printer = nullptr;
    int32_t printerLength = 0;
    const int32_t nameLength = textLength(options.printerName);
    if (options.formatNumber == formatPage && nameLength > 0) {
        printer = escape(options.printerName, nameLength, &printerLength, message, true);
        if (printer == nullptr) {
            return false;
        }
    }
    const int32_t labelLength = rawLength(labelData);
    urlBase = newUrlText(textLength(serverAddress) + urlBaseRoom, message);
    urlData = urlBase == nullptr
                  ? nullptr
                  : newUrlText(int64_t{labelLength} + printerLength + urlDataRoom, message);
    if (urlData == nullptr) {
        releaseBlock(printer);
        ReleaseUrls();
        return false;
    }
    copyText(word(options.secure != 0 ? wordHttpsScheme : wordHttpScheme), urlBase);
    appendText(serverAddress, urlBase);
    terminateText(urlBase);

    // Placed piece by piece with known lengths: the label data can be
    // megabytes, and the block has room for every piece.
    int32_t at = 0;
    const auto place = [this, &at](const char* piece, int32_t count) {
        moveBytes(piece, urlData + at, count);
        at += count;
    };
    place("/", 1);
    if (options.formatNumber == formatPage) {
        const char* print = menuWord(word(menuPrint));
        place(print, rawLength(print));
        place("-", 1);
        place(printer, printerLength);
    } else {
        const char* name = formatName(options.formatNumber);
        place(name, name != nullptr ? rawLength(name) : 0);
    }
    if (labelData[0] != '/') {
        place("/", 1);
    }
    place(labelData, labelLength);
    urlData[at] = '\0';
    releaseBlock(printer);
    return true;
}

// "ip address:", "url base:" and "url data:" with their values lined up at
// column 16 (19 on the comment line).
void jtClient::ShowRequestLines(char* work) const {
    clearText(work, argumentCapacity + 1);
    composeMessage(work, {wordIpAddress, touching(punctColon)});
    copyText(serverAddress, work + requestValueColumn);
    PrintCommentLine(work);

    clearText(work, argumentCapacity + 1);
    composeMessage(work, {wordUrl, wordBase, touching(punctColon)});
    copyText(urlBase, work + requestValueColumn);
    PrintCommentLine(work);

    clearText(work, argumentCapacity + 1);
    composeMessage(work, {wordUrl, menuData, touching(punctColon)});
    copyText(urlData, work + requestValueColumn);
    PrintCommentLine(work);
}
