#include "preview/label_picture.h"

#include "text/bounded_text.h"
#include "text/message.h"

#include <algorithm>

namespace {

// Appends count bytes, first doubling the storage when it runs out, so that
// a report of a million lines costs about twice its size in copies, not one
// copy per 64 KiB.
bool appendGrowing(dwBufferDynamic& buffer, const void* data, uint32_t count) {
    const uint32_t used = buffer.Length();
    if (uint64_t{used} + count + 3 >= buffer.Capacity() && used > count) {
        if (!buffer.Reserve(used)) {
            return false;
        }
    }
    return buffer.Add(data, count, nullptr, nullptr);
}

bool appendLine(dwBufferDynamic& buffer, const char* text) {
    return appendGrowing(buffer, text, static_cast<uint32_t>(textLength(text))) &&
           appendGrowing(buffer, "\n", 1);
}

bool earlier(const PictureFinding& one, const PictureFinding& other) {
    return one.line != other.line ? one.line < other.line : one.column < other.column;
}

} // namespace

void setPlaceCommand(SourcePlace& place, const char* command) {
    int32_t at = 0;
    for (; at < 7 && command[at] != '\0'; at++) {
        place.command[at] = command[at];
    }
    place.command[at] = '\0';
}

dwLabelPicture::dwLabelPicture(int32_t resolution, int32_t labelWidth, int32_t labelHeight)
    : dotsPerMm(resolution), defaultWidth(labelWidth), defaultHeight(labelHeight), labelCount(0),
      elementCount(0), labels{}, elements{}, places{}, sourcePlace{1, 1, {}}, collecting(false) {
    clearText(message);
}

bool dwLabelPicture::StartLabel() {
    if (labelCount >= pictureLabelCapacity) {
        composeMessage(message, {previewWord(previewWordMoreThan), pictureLabelCapacity,
                                 previewWord(previewWordLabels)});
        return false;
    }
    LabelSheet& label = labels[labelCount++];
    label = LabelSheet{defaultWidth, defaultHeight, elementCount, 0, 0, 0, 0};
    return true;
}

void dwLabelPicture::SetLabelSize(int32_t width, int32_t height) {
    if (labelCount == 0) {
        return;
    }
    LabelSheet& label = labels[labelCount - 1];
    if (width > 0) {
        label.width = width;
    }
    if (height > 0) {
        label.height = height;
    }
}

void dwLabelPicture::SetLabelInverted(bool inverted) {
    if (labelCount > 0) {
        labels[labelCount - 1].inverted = inverted ? 1 : 0;
    }
}

DrawnElement* dwLabelPicture::AddElement(uint32_t kind) {
    if (labelCount == 0 && !StartLabel()) {
        return nullptr;
    }
    if (elementCount >= pictureElementCapacity) {
        composeMessage(message, {previewWord(previewWordMoreThan), pictureElementCapacity,
                                 previewWord(previewWordElements)});
        return nullptr;
    }
    LabelSheet& label = labels[labelCount - 1];
    places[elementCount] = sourcePlace;
    DrawnElement* element = &elements[elementCount++];
    *element = DrawnElement{};
    element->kind = kind;
    element->textOffset = -1;
    label.elementCount++;
    if (kind == elementText) {
        label.hasText = 1;
    }
    return element;
}

void dwLabelPicture::DropElementsFrom(int32_t index) {
    if (labelCount == 0) {
        return;
    }
    LabelSheet& label = labels[labelCount - 1];
    const int32_t from = index > label.firstElement ? index : label.firstElement;
    if (from < elementCount) {
        label.elementCount -= elementCount - from;
        elementCount = from;
    }
}

int32_t dwLabelPicture::AddText(const char* text, int32_t count) {
    const int32_t offset = static_cast<int32_t>(textPool.Length());
    if (count > 0 && !textPool.AddText(text, message, static_cast<uint32_t>(count))) {
        return -1;
    }
    // The zero byte that ends the text; the pool's zero tail is not enough
    // once the next text follows.
    const char zero = '\0';
    if (!textPool.Add(&zero, 1, nullptr, nullptr)) {
        copyText(textPool.Message(), message);
        return -1;
    }
    return offset;
}

int32_t dwLabelPicture::AddModules(const uint8_t* modules, int32_t count) {
    const int32_t offset = static_cast<int32_t>(modulePool.Length());
    if (count < 1 || !modulePool.Add(modules, static_cast<uint32_t>(count), nullptr, nullptr)) {
        copyText(modulePool.Message(), message);
        return -1;
    }
    return offset;
}

void dwLabelPicture::NoteOmitted(const char* command, int32_t line, const char* reason) {
    SourcePlace place{line, sourcePlace.line == line ? sourcePlace.column : 1, {}};
    setPlaceCommand(place, command);
    const bool given = reason != nullptr && reason[0] != '\0';
    Note(given ? noteError : noteWarning, place, previewWordNotDrawn,
         given ? reason : previewWord(previewWordUnknownCommand));
}

void dwLabelPicture::NoteUnread(const SourcePlace& place, const char* reason) {
    Note(noteError, place, previewWordNotRead, reason);
}

// "^B3 at line 2: not drawn, <reason>" in the report, "<verb>, <reason> [^B3]"
// as the finding; an unknown command's report line has no reason.
void dwLabelPicture::Note(uint32_t severity, const SourcePlace& place, PreviewWordPosition verb,
                          const char* reason) {
    if (labelCount == 0 && !StartLabel()) {
        return;
    }
    labels[labelCount - 1].omitted = 1;
    char report[pictureMessageCapacity + 1];
    clearText(report);
    composeMessage(report, {place.command, previewWord(previewWordAtLine), place.line,
                            touching(punctColon), previewWord(verb)});
    if (severity == noteError) {
        appendWords(report, {touching(punctComma), reason});
    }
    terminateText(report);
    char finding[pictureMessageCapacity + 1];
    clearText(finding);
    composeMessage(finding, {previewWord(verb), touching(punctComma), reason});
    terminateText(finding);
    NoteFinding(severity, place, finding);
    // A report line that cannot be kept still leaves the label's mark.
    (void)appendLine(omissions, report);
}

void dwLabelPicture::NoteFinding(uint32_t severity, const SourcePlace& place, const char* text) {
    if (!collecting) {
        return;
    }
    char line[pictureMessageCapacity + 1];
    clearText(line);
    composeMessage(line,
                   {text, punctOpenBracket, touching(place.command), touching(punctCloseBracket)});
    terminateText(line);
    const PictureFinding finding{place.line, place.column, severity,
                                 static_cast<int32_t>(findingPool.Length())};
    const char zero = '\0';
    // A finding that cannot be kept is lost with the memory; the report
    // line and the label's mark stay.
    (void)(appendGrowing(findingPool, line, static_cast<uint32_t>(textLength(line))) &&
           appendGrowing(findingPool, &zero, 1) &&
           appendGrowing(findings, &finding, sizeof finding));
}

const char* dwLabelPicture::Text(int32_t offset) {
    char* pool = textPool.Contents(nullptr);
    return pool == nullptr || offset < 0 ? "" : pool + offset;
}

const uint8_t* dwLabelPicture::Modules(int32_t offset) {
    return reinterpret_cast<const uint8_t*>(modulePool.Contents(nullptr)) + offset;
}

const char* dwLabelPicture::Omissions() {
    const char* lines = omissions.Length() > 0 ? omissions.Contents(nullptr) : nullptr;
    return lines == nullptr ? "" : lines;
}

int32_t dwLabelPicture::FindingCount() const {
    return static_cast<int32_t>(findings.Length() / sizeof(PictureFinding));
}

void dwLabelPicture::SortFindings() {
    if (FindingCount() > 1) {
        auto* first = reinterpret_cast<PictureFinding*>(findings.Contents(nullptr));
        std::stable_sort(first, first + FindingCount(), earlier);
    }
}

const PictureFinding& dwLabelPicture::Finding(int32_t index) {
    return reinterpret_cast<const PictureFinding*>(findings.Contents(nullptr))[index];
}

const char* dwLabelPicture::FindingText(const PictureFinding& finding) {
    return findingPool.Contents(nullptr) + finding.textOffset;
}
