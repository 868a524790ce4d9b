// --preview=FILE: the label text gathered as for a real run, drawn as an SVG
// picture into FILE ("-": standard output) instead of being sent. --check:
// the same text read and laid out the same way, and what would print wrong
// listed on standard output, one finding a line. Every argument that is not
// an option is a label line; there is no address, and no server is asked.

#include "client.h"

#include "console/console_support.h"
#include "file/file_messages.h"
#include "platform/exact_file.h"
#include "platform/runtime_files.h"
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

namespace {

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
        // A picture cut short on standard output (a full disk, a closed
        // pipe) fails the run as it does in a file.
        if (std::fwrite(contents, 1, length, stdout) != length || std::fflush(stdout) != 0) {
            composeFailureOnName(message, labelCreate, lastErrorNumber(), name);
            return false;
        }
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

// Nothing is sent, so -s and -v change nothing; no banner either, which on
// standard output would spoil a picture written there.
bool jtClient::RunPreview() {
    char argument[argumentCapacity + 1];
    dwBufferDynamic labelText;
    const int32_t labelLines = options.operandCount;
    bool ok = true;
    if (options.checkWanted != 0 && toStandardOutput(options.previewFile)) {
        composeMessage(message,
                       {previewWord(previewWordCheck), previewWord(previewWordBothStdout)});
        ok = false;
    }
    // As in a real run: the same limits, trailing blanks cut, leading ones kept.
    for (int32_t line = 1; ok && line <= labelLines; line++) {
        ok = FetchLabelLine(line - 1, line, argument);
        terminateText(argument);
        ok = ok && labelText.AddText(argument, message, 0) && labelText.AddText("\n", message, 0);
    }
    if (ok && options.formatNumber == formatPage) {
        composeMessage(message, {previewWord(previewWordPageJob)});
        ok = false;
    }
    bool fromInput = false;
    ok = ok && ChooseStandardInput(labelLines, &fromInput);
    if (ok && fromInput) {
        int32_t length = 0;
        char* input = ReadLabelInput(&length);
        ok = input != nullptr &&
             labelText.Add(input, static_cast<uint32_t>(length), nullptr, nullptr);
        releaseBlock(input);
    }
    if (ok && options.checkWanted != 0) {
        bool clean = false;
        ok = CheckLabelText(labelText, fromInput ? nullptr : options.operands, &clean);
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
    const bool drawing = !isBlank(options.previewFile); // blank: no --preview=
    if (!checkLabels(languageOf(options.formatNumber), text == nullptr ? "" : text,
                     static_cast<int32_t>(length), options.dotsPerMm, drawing ? &svg : nullptr,
                     findings, message)) {
        return false;
    }
    if (drawing && !writePicture(options.previewFile, svg, message)) {
        return false;
    }
    dwBufferDynamic output;
    const char* lines = findings.Length() > 0 ? findings.Contents(nullptr) : "";
    const int32_t labelLines = lineArguments != nullptr ? options.operandCount : 0;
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
    if (!previewLabels(languageOf(options.formatNumber), text == nullptr ? "" : text,
                       static_cast<int32_t>(length), options.dotsPerMm, svg, report, message)) {
        return false;
    }
    if (report.Length() > 0) {
        (void)std::fputs(report.Contents(nullptr), stderr);
    }
    if (!writePicture(options.previewFile, svg, message)) {
        return false;
    }
    if (!toStandardOutput(options.previewFile)) {
        char line[clientMessageCapacity + 1];
        clearText(line);
        composeMessage(line, {punctOne, previewWord(previewWordWritten), options.previewFile});
        terminateText(line);
        dwConsoleSupport console;
        console.PrintInColour(line, colourGreen, lineSingle, backgroundBlack);
    }
    return true;
}
