// What the client refuses before anything is sent, because the server would
// otherwise get something other than what was given: a text cut at its
// capacity, arguments past the ones looked at, characters lost on the way
// into the program, and bytes that the server's unescaping turns into "/"
// or "\".

#include "client.h"

#include "console/process_arguments.h"
#include "text/bounded_text.h"
#include "text/message.h"

#include <initializer_list>

namespace {

// The server reads the escaped codes of these two bytes as "/" and "\".
constexpr unsigned char serverSlashByte = 0xee;
constexpr unsigned char serverBackslashByte = 0xef;

// Why an argument that the Windows ANSI code page could not carry is refused.
constexpr const char* codePageLoss = "characters the ANSI code page cannot carry";

using Subject = std::initializer_list<MessagePiece>;

// Place of the first 0xEE or 0xEF byte, or -1.
int64_t findServerSlashByte(const char* bytes, int64_t count) {
    for (int64_t at = 0; at < count; at++) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte == serverSlashByte || byte == serverBackslashByte) {
            return at;
        }
    }
    return -1;
}

// "<subject> too long, 300 characters, at most 255".
void composeTooLong(Subject subject, int64_t length, int32_t capacity, char* messageArea) {
    composeMessage(messageArea, subject);
    appendWords(messageArea, {wordTooLong, touching(punctComma), length, wordCharacter});
    plural(length, messageArea);
    appendWords(messageArea, {touching(punctComma), wordAtMost, capacity});
}

// "<subject> holds byte 0xef at 7, which the server reads as "\"": the place
// counted from 1, or with asOffset "at offset 1200", the bytes before it.
void composeServerSlashByte(Subject subject, unsigned char byte, int64_t at, bool asOffset,
                            char* messageArea) {
    constexpr const char* hexDigits = "0123456789abcdef";
    const char code[] = {'0', 'x', hexDigits[byte >> 4U], hexDigits[byte & 0xfU], '\0'};
    const char reading[] = {'"', byte == serverSlashByte ? '/' : '\\', '"', '\0'};
    composeMessage(messageArea, subject);
    appendWords(messageArea, {wordHolds, wordByte, code, wordAt});
    if (asOffset) {
        appendWords(messageArea, {"offset", at});
    } else {
        appendWords(messageArea, {at + 1});
    }
    appendWords(messageArea,
                {touching(punctComma), "which", wordThe, wordServer, "reads as", reading});
}

// Argument index from its byte start on (the printer name after "-print=")
// must fit capacity and have come through exactly; text, when given, is
// that part as fetched, and must hold no byte that the server turns into a
// separator. False with the message about subject.
bool checkArgument(Subject subject, int32_t index, int32_t start, int32_t capacity,
                   const char* text, char* messageArea) {
    const int32_t length = argumentLength(index) - start;
    if (length > capacity) {
        composeTooLong(subject, length, capacity, messageArea);
        return false;
    }
    if (!argumentExact(index)) {
        composeMessage(messageArea, subject);
        appendWords(messageArea, {wordHolds, codePageLoss});
        return false;
    }
    const int64_t at = text == nullptr ? -1 : findServerSlashByte(text, length);
    if (at >= 0) {
        composeServerSlashByte(subject, static_cast<unsigned char>(text[at]), at, false,
                               messageArea);
        return false;
    }
    return true;
}

} // namespace

// "too many arguments, 80, at most 63: send the label text on standard input".
bool jtClient::CheckArgumentCount() {
    const int32_t given = storedArgumentCount() - 1;
    if (given <= lastArgumentLooked) {
        return true;
    }
    composeMessage(message, {phraseTooMany, wordArgument});
    plural(given, message);
    appendWords(message, {touching(punctComma), given, touching(punctComma), wordAtMost,
                          lastArgumentLooked, touching(punctColon), menuSend, wordThe, menuLabel,
                          menuText, wordOn, wordStandardInput});
    return false;
}

bool jtClient::CheckAddress(int32_t index) {
    return checkArgument({menuAddress}, index, 0, serverAddressCapacity, nullptr, message);
}

// The name starts at the eighth character of "-print=name"; "-print" alone
// names none.
bool jtClient::CheckPrinterName(int32_t index, const char* argument) {
    const int32_t given = argumentLength(index);
    const int32_t start = given < printerNameStart ? given : printerNameStart;
    return checkArgument({menuPrint, touching("er"), menuName}, index, start, printerNameCapacity,
                         argument + start, message);
}

bool jtClient::CheckLabelLine(int32_t index, int32_t lineNumber, const char* argument) {
    return checkArgument({menuLabel, wordLine, lineNumber}, index, 0, argumentCapacity, argument,
                         message);
}

bool jtClient::CheckStandardInput(const char* input, int32_t length) {
    const int64_t at = findServerSlashByte(input, length);
    if (at < 0) {
        return true;
    }
    composeServerSlashByte({wordStandardInput}, static_cast<unsigned char>(input[at]), at, true,
                           message);
    return false;
}
