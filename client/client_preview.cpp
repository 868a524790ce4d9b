// --preview=FILE: the label text gathered as for a real run, drawn as an SVG
// picture into FILE ("-": standard output) instead of being sent. Every
// argument that is not an option is a label line; there is no address.

#include "client.h"

#include "console/console_support.h"
#include "console/process_arguments.h"
#include "console/standard_input.h"
#include "file/db_file.h"
#include "preview/label_preview.h"
#include "text/bounded_text.h"
#include "text/buffer_dynamic.h"
#include "text/heap_block.h"
#include "text/message.h"
#include "text/numbers.h"
#include "text/text_search.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char previewOption[] = "--preview=";
constexpr char dotsOption[] = "--dpmm=";
constexpr int32_t previewOptionLength = sizeof previewOption - 1;
constexpr int32_t dotsOptionLength = sizeof dotsOption - 1;

bool beginsWith(const char* name, const char* text) {
    return findText(name, text, false) == 0;
}

uint32_t languageOf(uint32_t format) {
    return format == formatZpl ? previewZpl : (format == formatEpl ? previewEpl : previewAscii);
}

// Standard output gets the picture as it is; a file is made or replaced.
bool writePicture(const char* name, dwBufferDynamic& svg, char* message) {
    uint32_t length = 0;
    const char* contents = svg.Contents(&length);
    if (name[0] == '-' && name[1] == '\0') {
        dwConsoleSupport console;
        console.Print(contents);
        return true;
    }
    dwDbFileLink file;
    if (!file.Create(name, dwCreateKeepOpen) ||
        !file.Write(contents, static_cast<int32_t>(length)) || !file.Close()) {
        copyText(file.Message(), message);
        return false;
    }
    return true;
}

} // namespace

bool previewAsked() {
    char argument[argumentCapacity + 1];
    for (int32_t index = 1; index <= lastArgumentLooked; index++) {
        clearText(argument);
        if (!fetchArgument(index, argument) || jtClient::EndsOptions(argument)) {
            return false; // after "--", "--preview=x" is a label line to send
        }
        if (beginsWith("--preview", argument)) {
            return true;
        }
    }
    return false;
}

bool jtClient::ApplyPreviewOption(const char* argument, bool* valid) {
    *valid = true;
    if (beginsWith(previewOption, argument)) {
        copyText(argument + previewOptionLength, previewFile);
        terminateText(previewFile);
        if (previewFile[0] == '\0') {
            *valid = false;
            composeMessage(message, {wordNeed, menuFile, menuName, "after --preview="});
        }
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
            composeMessage(message, {"--dpmm", "must be 8, 12 or 24"});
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
            labelLines++;
            ok = CheckLabelLine(index, labelLines, argument);
            terminateText(argument);
            ok = ok && labelText.AddText(argument, message, 0) &&
                 labelText.AddText("\n", message, 0);
        } else if (!ApplyPreviewOption(argument, &ok)) {
            ok = ApplyOption(argument, index);
        }
    }
    if (ok && formatNumber == formatPage) {
        composeMessage(message, {"a page-printer job has no label preview"});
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
    if (ok) {
        ok = DrawPreview(labelText);
    }
    if (!ok) {
        ShowFailure();
    }
    return ok;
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
    if (previewFile[0] != '-' || previewFile[1] != '\0') {
        char line[clientMessageCapacity + 1];
        clearText(line);
        composeMessage(line, {"1", "preview written to", previewFile});
        terminateText(line);
        dwConsoleSupport console;
        console.PrintInColour(line, colourGreen, lineSingle, backgroundBlack);
    }
    return true;
}
