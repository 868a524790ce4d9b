#include "preview/label_preview.h"

#include "preview/label_check.h"
#include "preview/label_language.h"
#include "preview/label_picture.h"
#include "preview/label_readers.h"
#include "preview/preview_words.h"
#include "preview/svg_writer.h"

#include "text/bounded_text.h"
#include "text/message.h"
#include "text/vocabulary.h"

#include <new>

namespace {

// 203, 300 and 600 dots per inch for 8, 12 and 24 dots per mm.
int32_t dotsPerInch(int32_t dotsPerMm) {
    return dotsPerMm == 8 ? 203 : dotsPerMm * 25;
}

constexpr int32_t defaultWidthInches = 4;
constexpr int32_t defaultHeightInches = 6;

// The picture holds every element of the text: too large for the stack.
// Null with the message when memory runs out or reading fails.
dwLabelPicture* readLabels(uint32_t language, const char* text, int32_t length, int32_t dotsPerMm,
                           bool checking, char* message) {
    const int32_t inch = dotsPerInch(dotsPerMm);
    auto* picture = new (std::nothrow)
        dwLabelPicture(dotsPerMm, defaultWidthInches * inch, defaultHeightInches * inch);
    if (!checkMemory(picture, message)) {
        return nullptr;
    }
    if (checking) {
        picture->CollectFindings();
    }
    bool read = false;
    if (language == previewZpl) {
        read = readZpl(text, length, *picture);
    } else if (language == previewEpl) {
        read = readEpl(text, length, *picture);
    } else {
        read = readAsciiLines(text, length, *picture);
    }
    if (!read) {
        copyText(picture->Message(), message);
        delete picture;
        return nullptr;
    }
    return picture;
}

// The language the text reads as when it is not the one given, else none.
LanguageGuess otherLanguage(uint32_t language, const char* text, int32_t length) {
    const LanguageGuess guess = guessLanguage(text, length);
    const bool same = (guess == guessZpl && language == previewZpl) ||
                      (guess == guessEpl && language == previewEpl);
    return same ? guessNone : guess;
}

// "this looks like ZPL: give -zpl"
void composeHint(LanguageGuess guess, char* target) {
    const bool zpl = guess == guessZpl;
    composeMessage(target,
                   {previewWord(previewWordLooksLike),
                    previewWord(zpl ? previewWordZpl : previewWordEpl), touching(punctColon),
                    previewWord(previewWordGive), zpl ? "-zpl" : "-epl"});
}

bool drawsNothing(dwLabelPicture& picture) {
    return picture.ElementTotal() == 0;
}

// ZPL without any ^XA: the reader opened an empty label to carry the note.
bool holdsNoLabel(uint32_t language, dwLabelPicture& picture, const char* text, int32_t length) {
    return language == previewZpl && drawsNothing(picture) &&
           guessLanguage(text, length) != guessZpl;
}

// "4:1: warning: <text>"
bool addFinding(dwLabelPicture& picture, const PictureFinding& finding, dwBufferDynamic& findings,
                char* message) {
    char line[pictureMessageCapacity + 40];
    clearText(line);
    composeMessage(line, {finding.line, touching(punctColon), touching(finding.column),
                          touching(punctColon),
                          finding.severity == noteError ? MessagePiece(phraseError)
                                                        : previewWord(previewWordWarning),
                          touching(punctColon), picture.FindingText(finding)});
    terminateText(line);
    return findings.AddText(line, message, 0) && findings.AddText("\n", message, 0);
}

} // namespace

bool isPrinterResolution(int32_t dotsPerMm) {
    return dotsPerMm == 8 || dotsPerMm == 12 || dotsPerMm == 24;
}

bool previewLabels(uint32_t language, const char* text, int32_t length, int32_t dotsPerMm,
                   dwBufferDynamic& svg, dwBufferDynamic& report, char* message) {
    dwLabelPicture* picture = readLabels(language, text, length, dotsPerMm, false, message);
    if (picture == nullptr) {
        return false;
    }
    const LanguageGuess other = otherLanguage(language, text, length);
    char hint[pictureMessageCapacity + 1];
    clearText(hint);
    bool done = true;
    if (other != guessNone) {
        composeHint(other, hint);
        terminateText(hint);
    }
    if (drawsNothing(*picture) && other != guessNone) {
        copyText(hint, message);
        done = false;
    } else if (holdsNoLabel(language, *picture, text, length)) {
        composeMessage(message, {previewWord(previewWordNoLabel)});
        done = false;
    }
    if (done && other != guessNone) {
        done = report.AddText(hint, message, 0) && report.AddText("\n", message, 0);
    }
    done = done && report.AddText(picture->Omissions(), message, 0) &&
           writeSvg(*picture, svg, message);
    delete picture;
    return done;
}

bool checkLabels(uint32_t language, const char* text, int32_t length, int32_t dotsPerMm,
                 dwBufferDynamic* svg, dwBufferDynamic& findings, char* message) {
    dwLabelPicture* picture = readLabels(language, text, length, dotsPerMm, true, message);
    if (picture == nullptr) {
        return false;
    }
    const LanguageGuess other = otherLanguage(language, text, length);
    if (other == guessNone) {
        checkElements(*picture);
    } else {
        // Read in the wrong language, everything else found is noise.
        picture->DropFindings();
        char hint[pictureMessageCapacity + 1];
        clearText(hint);
        composeHint(other, hint);
        terminateText(hint);
        SourcePlace place{1, 1, {}};
        setPlaceCommand(place, language == previewZpl   ? "-zpl"
                               : language == previewEpl ? "-epl"
                                                        : "-ascii");
        picture->NoteFinding(noteError, place, hint);
    }
    picture->SortFindings();
    bool done = true;
    for (int32_t index = 0; done && index < picture->FindingCount(); index++) {
        done = addFinding(*picture, picture->Finding(index), findings, message);
    }
    done = done && (svg == nullptr || writeSvg(*picture, *svg, message));
    delete picture;
    return done;
}
