// --preview=FILE: the label text gathered as for a real run, drawn as an SVG
// picture into FILE ("-": standard output) instead of being sent. --check:
// the same text read and laid out the same way, and what would print wrong
// listed on standard output, one finding a line. Every argument that is not
// an option is a label line; there is no address, and no server is asked.

#include "client.h"

#include "console/console_support.h"
#include "console/process_arguments.h"
#include "console/standard_input.h"
#include "file/file_messages.h"
#include "platform/exact_file.h"
#include "preview/label_preview.h"
#include "preview/preview_words.h"
#include "text/bounded_text.h"
#include "text/buffer_dynamic.h"
#include "text/char_class.h"
#include "text/heap_block.h"
#include "text/message.h"
#include "text/numbers.h"
#include "text/text_search.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char previewOption[] = "--preview=";
constexpr char dotsOption[] = "--dpmm=";
constexpr char checkOption[] = "--check";
constexpr int32_t previewOptionLength = sizeof previewOption - 1;
constexpr int32_t dotsOptionLength = sizeof dotsOption - 1;
constexpr int32_t checkOptionLength = sizeof checkOption - 1;

bool beginsWith(const char* name, const char* text) {
    return findText(name, text, false) == 0;
}

uint32_t languageOf(uint32_t format) {
    return format == formatZpl ? previewZpl : (format == formatEpl ? previewEpl : previewAscii);
}

bool toStandardOutput(const char* name) {
    return name[0] == '-' && name[1] == '\0';
}

// Standard output gets the picture as it is; the file of exactly the name
// given is made or replaced.
bool writePicture(const char* name, dwBufferDynamic& svg, char* message) {
    uint32_t length = 0;
    const char* contents = svg.Contents(&length);
    if (toStandardOutput(name)) {
        dwConsoleSupport console;
        console.Print(contents);
        return true;
    }
    const int32_t error = writeExactFile(name, contents, length);
    if (error != 0) {
        composeFailureOnName(message, labelCreate, error, name);
        return false;
    }
    return true;
}

// "argument 3:1" for a label line given as an argument, "-:12" for line 12
// of standard input; the finding line's own "12:" is replaced.
bool addSourcedFinding(const char* finding, const int32_t* lineArguments, int32_t lines,
                       dwBufferDynamic& output, char* message) {
    const int32_t line = parseLong(finding);
    int32_t rest = 0;
    while (finding[rest] != ':' && finding[rest] != '\0') {
        rest++;
    }
    char source[48];
    clearText(source);
    if (lineArguments != nullptr && line >= 1 && line <= lines) {
        composeMessage(source,
                       {wordArgument, lineArguments[line - 1], touching(punctColon), touching(1)});
    } else {
        composeMessage(source, {punctDash, touching(punctColon), touching(line)});
    }
    terminateText(source);
    const int32_t end = findChar(finding + rest, '\n');
    const int32_t count = end < 0 ? textLength(finding + rest) : end + 1;
    return output.AddText(source, message, 0) &&
           output.AddText(finding + rest, message, static_cast<uint32_t>(count));
}

} // namespace

bool previewAsked() {
    char argument[argumentCapacity + 1];
    for (int32_t index = 1; index <= lastArgumentLooked; index++) {
        clearText(argument);
        if (!fetchArgument(index, argument) || jtClient::EndsOptions(argument)) {
            return false; // after "--", "--preview=x" is a label line to send
        }
        terminateText(argument);
        if (beginsWith("--preview", argument) || std::strcmp(argument, checkOption) == 0) {
            return true;
        }
    }
    return false;
}

// The file name is taken byte for byte as given, blanks included; one too
// long for the argument text, or one that lost characters on its way in,
// is refused rather than cut or changed.
bool jtClient::ApplyPreviewOption(const char* argument, int32_t index, bool* valid) {
    *valid = true;
    if (beginsWith(previewOption, argument)) {
        const int32_t length = argumentLength(index) - previewOptionLength;
        if (length > argumentCapacity - previewOptionLength) {
            *valid = false;
            composeMessage(message, {previewWord(previewWordPreviewOption),
                                     previewWord(previewWordNameLonger),
                                     argumentCapacity - previewOptionLength, wordBytes});
            return true;
        }
        // A name that lost characters on its way in would name another file.
        if (!argumentExact(index)) {
            *valid = false;
            composeMessage(message, {previewWord(previewWordPreviewOption), menuFile, menuName,
                                     previewWord(previewWordCodePageLoss)});
            return true;
        }
        std::memcpy(previewFile, argument + previewOptionLength,
                    static_cast<size_t>(length < 0 ? 0 : length));
        previewFile[length < 0 ? 0 : length] = '\0';
        if (isBlank(previewFile)) {
            *valid = false;
            composeMessage(message, {wordNeed, menuFile, menuName, menuAfter,
                                     previewWord(previewWordPreviewOption)});
        }
        return true;
    }
    if (beginsWith(checkOption, argument) && argumentLength(index) == checkOptionLength) {
        checkWanted = 1;
        return true;
    }
    if (beginsWith(dotsOption, argument)) {
        char value[argumentCapacity + 1];
        setTextTrimmed(value, argument + dotsOptionLength);
        const int32_t number = parseLong(value);
        // Only the plain number: "8", not "08" nor "8x".
        char written[16];
        clearText(written);
        appendNumber(number, written);
        terminateText(written);
        if (isPrinterResolution(number) && std::strcmp(written, value) == 0) {
            dotsPerMm = number;
        } else {
            *valid = false;
            composeMessage(message,
                           {previewWord(previewWordDpmm), previewWord(previewWordResolutions)});
        }
        return true;
    }
    return false;
}

// Nothing is sent, so -s and -v change nothing; no banner either, which on
// standard output would spoil a picture written there.
bool jtClient::RunPreview() {
    bannerPending = 0;
    char argument[argumentCapacity + 1];
    dwBufferDynamic labelText;
    int32_t labelLines = 0;
    int32_t lineArguments[lastArgumentLooked] = {}; // the argument of each label line
    bool optionsEnded = false;
    bool ok = CheckArgumentCount();
    for (int32_t index = 1; ok && index <= lastArgumentLooked; index++) {
        clearText(argument);
        if (!fetchArgument(index, argument)) {
            break;
        }
        if (!optionsEnded && EndsOptions(argument)) {
            optionsEnded = true;
        } else if (optionsEnded || argument[0] != '-') {
            // As in a real run: the same limits, trailing blanks cut, leading ones kept.
            lineArguments[labelLines] = index;
            labelLines++;
            ok = CheckLabelLine(index, labelLines, argument);
            terminateText(argument);
            ok = ok && labelText.AddText(argument, message, 0) &&
                 labelText.AddText("\n", message, 0);
        } else if (!ApplyPreviewOption(argument, index, &ok)) {
            ok = ApplyOption(argument, index);
        }
    }
    if (ok && formatNumber == formatPage) {
        composeMessage(message, {previewWord(previewWordPageJob)});
        ok = false;
    }
    if (ok && checkWanted != 0 && toStandardOutput(previewFile)) {
        composeMessage(message,
                       {previewWord(previewWordCheck), previewWord(previewWordBothStdout)});
        ok = false;
    }
    const bool redirected = stdinRedirected();
    if (ok && !redirected && labelLines == 0) {
        composeMessage(message, {menuNo, menuText, menuTo, menuPrint});
        ok = false;
    }
    if (ok && redirected && labelLines > 0) {
        composeMessage(message, {wordCanNot, wordUse, menuText, wordArgument});
        plural(0, message);
        appendWords(message, {wordWith, "stdin"});
        ok = false;
    }
    if (ok && redirected) {
        int32_t length = 0;
        char* input = readStandardInput(&length, message, false);
        ok = input != nullptr &&
             labelText.Add(input, static_cast<uint32_t>(length), nullptr, nullptr);
        releaseBlock(input);
    }
    if (ok && checkWanted != 0) {
        bool clean = false;
        ok = CheckLabelText(labelText, redirected ? nullptr : lineArguments, &clean);
        if (ok) {
            return clean; // the findings say it all; no result line
        }
    } else if (ok) {
        ok = DrawPreview(labelText);
    }
    if (!ok) {
        ShowFailure();
    }
    return ok;
}

bool jtClient::CheckLabelText(dwBufferDynamic& labelText, const int32_t* lineArguments,
                              bool* clean) {
    uint32_t length = 0;
    const char* text = labelText.Contents(&length);
    dwBufferDynamic svg;
    dwBufferDynamic findings;
    const bool drawing = !isBlank(previewFile); // blank: no --preview=
    if (!checkLabels(languageOf(formatNumber), text == nullptr ? "" : text,
                     static_cast<int32_t>(length), dotsPerMm, drawing ? &svg : nullptr, findings,
                     message)) {
        return false;
    }
    if (drawing && !writePicture(previewFile, svg, message)) {
        return false;
    }
    dwBufferDynamic output;
    const char* lines = findings.Length() > 0 ? findings.Contents(nullptr) : "";
    int32_t labelLines = 0;
    while (lineArguments != nullptr && labelLines < lastArgumentLooked &&
           lineArguments[labelLines] != 0) {
        labelLines++;
    }
    for (const char* line = lines; *line != '\0';) {
        if (!addSourcedFinding(line, lineArguments, labelLines, output, message)) {
            return false;
        }
        const int32_t end = findChar(line, '\n');
        line += end < 0 ? textLength(line) : end + 1;
    }
    *clean = output.Length() == 0;
    if (!*clean) {
        dwConsoleSupport console;
        console.Print(output.Contents(nullptr));
    }
    return true;
}

// The report of what was left out goes to standard error, so that a picture
// on standard output stays whole.
bool jtClient::DrawPreview(dwBufferDynamic& labelText) {
    uint32_t length = 0;
    const char* text = labelText.Contents(&length);
    dwBufferDynamic svg;
    dwBufferDynamic report;
    if (!previewLabels(languageOf(formatNumber), text == nullptr ? "" : text,
                       static_cast<int32_t>(length), dotsPerMm, svg, report, message)) {
        return false;
    }
    if (report.Length() > 0) {
        (void)std::fputs(report.Contents(nullptr), stderr);
    }
    if (!writePicture(previewFile, svg, message)) {
        return false;
    }
    if (!toStandardOutput(previewFile)) {
        char line[clientMessageCapacity + 1];
        clearText(line);
        composeMessage(line, {punctOne, previewWord(previewWordWritten), previewFile});
        terminateText(line);
        dwConsoleSupport console;
        console.PrintInColour(line, colourGreen, lineSingle, backgroundBlack);
    }
    return true;
}
