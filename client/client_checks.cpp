// What the client refuses before anything is sent, because the server would
// otherwise get something other than what was given: a text cut at its
// capacity, or arguments past the ones looked at.

#include "client.h"

#include "console/process_arguments.h"
#include "text/bounded_text.h"
#include "text/message.h"

#include <initializer_list>

namespace {

using Subject = std::initializer_list<MessagePiece>;

// "<subject> too long, 300 characters, at most 255".
void composeTooLong(Subject subject, int64_t length, int32_t capacity, char* messageArea) {
    composeMessage(messageArea, subject);
    appendWords(messageArea, {wordTooLong, touching(punctComma), length, wordCharacter});
    plural(length, messageArea);
    appendWords(messageArea, {touching(punctComma), wordAtMost, capacity});
}

// Argument index from its byte start on (the printer name after "-print=")
// must fit capacity; text, when given, is that part as fetched. False with
// the message about subject.
bool checkArgument(Subject subject, int32_t index, int32_t start, int32_t capacity,
                   const char* text, char* messageArea) {
    const int32_t length = argumentLength(index) - start;
    if (length > capacity) {
        composeTooLong(subject, length, capacity, messageArea);
        return false;
    }
    (void)text;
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
