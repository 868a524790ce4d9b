#include "preview/label_picture.h"

#include "text/bounded_text.h"
#include "text/message.h"

dwLabelPicture::dwLabelPicture(int32_t resolution, int32_t labelWidth, int32_t labelHeight)
    : dotsPerMm(resolution), defaultWidth(labelWidth), defaultHeight(labelHeight), labelCount(0),
      elementCount(0), labels{}, elements{} {
    clearText(message);
}

bool dwLabelPicture::StartLabel() {
    if (labelCount >= pictureLabelCapacity) {
        composeMessage(message, {"more than", pictureLabelCapacity, "labels"});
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
        composeMessage(message, {"more than", pictureElementCapacity, "elements"});
        return nullptr;
    }
    LabelSheet& label = labels[labelCount - 1];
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
    if (labelCount == 0 && !StartLabel()) {
        return;
    }
    labels[labelCount - 1].omitted = 1;
    char report[pictureMessageCapacity + 1];
    clearText(report);
    composeMessage(report, {command, "at line", line});
    appendText(":", report);
    appendWords(report, {"not drawn"});
    if (reason != nullptr && reason[0] != '\0') {
        appendText(",", report);
        appendWords(report, {reason});
    }
    terminateText(report);
    // A report line that cannot be kept still leaves the label's mark.
    (void)(omissions.AddText(report, message, 0) && omissions.AddText("\n", message, 0));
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
