// --preview=FILE: the label text gathered as for a real run, drawn as an SVG
// picture into FILE ("-": standard output) instead of being sent. Every
// argument that is not an option is a label line; there is no address.

#include "client.h"

#include "console/console_support.h"
#include "console/standard_input.h"
#include "file/db_file.h"
#include "preview/label_preview.h"
#include "text/bounded_text.h"
#include "text/buffer_dynamic.h"
#include "text/heap_block.h"
#include "text/message.h"

#include <cstdio>

namespace {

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

// Nothing is sent, so -s and -v change nothing; no banner either, which on
// standard output would spoil a picture written there.
bool jtClient::RunPreview() {
    char argument[argumentCapacity + 1];
    dwBufferDynamic labelText;
    const int32_t labelLines = options.operandCount;
    bool ok = true;
    // As in a real run: the same limits, trailing blanks cut, leading ones kept.
    for (int32_t line = 1; ok && line <= labelLines; line++) {
        ok = FetchLabelLine(line - 1, line, argument);
        terminateText(argument);
        ok = ok && labelText.AddText(argument, message, 0) && labelText.AddText("\n", message, 0);
    }
    if (ok && options.formatNumber == formatPage) {
        composeMessage(message, {"a page-printer job has no label preview"});
        ok = false;
    }
    bool fromInput = false;
    ok = ok && ChooseStandardInput(labelLines, &fromInput);
    if (ok && fromInput) {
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
    if (options.previewFile[0] != '-' || options.previewFile[1] != '\0') {
        char line[clientMessageCapacity + 1];
        clearText(line);
        composeMessage(line, {"1", "preview written to", options.previewFile});
        terminateText(line);
        dwConsoleSupport console;
        console.PrintInColour(line, colourGreen, lineSingle, backgroundBlack);
    }
    return true;
}
