#include "file/file_env.h"

#include "console/process_environment.h"
#include "file/db_file.h"
#include "text/bounded_text.h"
#include "text/char_class.h"
#include "text/heap_block.h"
#include "text/message.h"
#include "text/text_search.h"

#include <new>

namespace {

const char* const envWord = "env";
const char* const defaultFileName = "dw.env";
// Names containing one of these after their first character keep their extension.
const char* const keptExtensions[] = {".app", ".txt"};

// One read of the file fills a block of this size; a longer file is refused.
constexpr int32_t readBlockSize = 32768;

dwFileEnv* shared = nullptr; // owned; null until a load succeeds

dwFileEnvAuto discardAtExit;

// Position of the last "." of the last path segment, one at position 0 not
// counting; -1 when there is none.
int32_t extensionDot(const char* name) {
    for (int32_t at = textLength(name) - 1; at > 0; --at) {
        if (name[at] == '.') {
            return at;
        }
        if (isPathSeparator(static_cast<unsigned char>(name[at]))) {
            return -1;
        }
    }
    return -1;
}

} // namespace

dwFileEnvBase::dwFileEnvBase() {
    clearText(messageArea);
    clearText(fileName);
}

dwFileEnvBase::~dwFileEnvBase() = default;

void dwFileEnvBase::SetFileName(const char* name) {
    clearText(fileName);
    copyText(name, fileName);
    bool kept = false;
    for (const char* extension : keptExtensions) {
        kept = kept || findText(extension, fileName, false) > 0;
    }
    if (!kept) {
        int32_t dot = extensionDot(fileName);
        if (dot > 0) {
            copyText(envWord, fileName + dot + 1);
        } else {
            appendText(punctuation(punctDot), fileName);
            appendText(envWord, fileName);
        }
    }
    terminateText(fileName);
}

void dwFileEnvBase::AppendInFileName() {
    if (!isBlank(fileName)) {
        appendWords(messageArea, {wordIn, fileName});
    }
}

dwFileEnvBuffer::dwFileEnvBuffer() : heldSize(0), heldText(nullptr) {}

dwFileEnvBuffer::~dwFileEnvBuffer() {
    Release();
}

void dwFileEnvBuffer::Release() {
    releaseBlock(heldText);
    heldText = nullptr;
    heldSize = 0;
}

bool dwFileEnvBuffer::Load(const char* name, uint32_t* missing) {
    if (missing != nullptr) {
        *missing = 0;
    }
    Release();
    if (isBlank(name)) {
        composeMessage(messageArea, {wordNeed, menuFile, menuName});
        return false;
    }
    SetFileName(name);
    dwDbFileLink file;
    if (!file.Open(fileName, dwOpenReadOnly, dwOpenAtPosition)) {
        if (missing != nullptr) {
            *missing = 1;
        }
        copyText(file.Message(), messageArea);
        return false;
    }
    char* block = newDwCopy(nullptr, readBlockSize, messageArea, nullptr);
    if (block == nullptr) {
        return false;
    }
    int32_t count = 0;
    bool loaded = false;
    if (!file.Read(block, readBlockSize, &count) || count == 0) {
        composeMessage(messageArea, {menuNo, menuData, wordIn, fileName});
    } else {
        loaded = SetData(block, count, dwFileEnvAddLineEnd);
    }
    releaseBlock(block);
    return loaded;
}

bool dwFileEnvBuffer::SetData(const char* text, int32_t length, uint32_t addLineEnd) {
    Release();
    if (text == nullptr || length <= 0) {
        composeMessage(messageArea, {wordNeed, menuFile, envWord, menuData});
        return false;
    }
    if (length > dwFileEnvMaxData) {
        composeMessage(messageArea, {envWord, menuData, wordIs, phraseTooBig});
        return false;
    }
    int32_t size = length + (addLineEnd != 0 ? 3 : 1);
    heldText = newDwCopy(nullptr, size, messageArea, nullptr);
    if (heldText == nullptr) {
        return false;
    }
    heldSize = static_cast<uint32_t>(size);
    copyTextLimited(text, heldText, length);
    if (addLineEnd != 0) {
        appendText(word(wordCrLf), heldText);
    }
    return true;
}

bool dwFileEnvBuffer::NextLine(int32_t& cursor, char* line) const {
    const auto end = static_cast<int32_t>(heldSize);
    if (heldText == nullptr || cursor < 0) {
        return false;
    }
    while (cursor < end && heldText[cursor] != '\0' &&
           isWhite(static_cast<unsigned char>(heldText[cursor]))) {
        ++cursor;
    }
    if (cursor >= end || heldText[cursor] == '\0') {
        return false;
    }
    copyText(nullptr, line);
    int32_t filled = 0;
    int32_t room = rawLength(line);
    for (; cursor < end && heldText[cursor] != '\0' &&
           !isLineEnd(static_cast<unsigned char>(heldText[cursor]));
         ++cursor) {
        if (filled < room) {
            line[filled++] = heldText[cursor];
        }
    }
    return true;
}

bool dwFileEnvBuffer::IsComment(const char* line) {
    if (isBlank(line)) {
        return true;
    }
    while (*line == ' ') {
        ++line;
    }
    return *line == '#' || *line == ';' || (line[0] == '/' && line[1] == '/');
}

dwFileEnv::dwFileEnv() : keySeparator(1) {}

bool dwFileEnv::Find(const char* key, char* out, uint32_t environmentFirst) {
    copyText(nullptr, out);
    if (heldText == nullptr) {
        composeMessage(messageArea, {menuNo, menuData});
        AppendInFileName();
        return false;
    }
    if (isBlank(key)) {
        composeMessage(messageArea, {wordNeed, menuName, menuTo, menuFind});
        AppendInFileName();
        return false;
    }
    char name[dwFileEnvLineCapacity + 1];
    setTextTrimmed(name, key);
    char search[dwFileEnvLineCapacity + 1];
    clearText(search);
    copyText(name, search);
    if (keySeparator != 0) {
        appendText(punctuation(punctEquals), search);
    }
    terminateText(search);

    if (environmentFirst != 0) {
        char value[dwFileEnvLineCapacity + 1];
        clearText(value);
        if (getEnvironment(name, value)) {
            copyText(value, out);
            return true;
        }
    }
    char line[dwFileEnvLineCapacity + 1];
    clearText(line);
    for (int32_t cursor = 0; NextLine(cursor, line);) {
        const char* entry = startsWithFolded(line, "set ") ? line + 4 : line;
        if (!IsComment(line) && startsWithFolded(entry, search)) {
            copyText(entry + rawLength(search), out);
            return true;
        }
    }
    composeMessage(messageArea, {envWord, name, phraseNotFound});
    AppendInFileName();
    return false;
}

dwFileEnv* dwFileEnvShared(char* messageArea, const char* fileName) {
    if (shared != nullptr) {
        return shared;
    }
    const char* name = isBlank(fileName) ? defaultFileName : fileName;
    auto* loading = allocationRefused() ? nullptr : new (std::nothrow) dwFileEnv;
    if (loading == nullptr) {
        notEnoughMemory(messageArea);
        appendWords(messageArea, {wordFor, name});
        return nullptr;
    }
    if (!loading->Load(name, nullptr)) {
        copyText(loading->Message(), messageArea);
        delete loading;
        return nullptr;
    }
    shared = loading;
    return shared;
}

void dwFileEnvDiscard() {
    delete shared;
    shared = nullptr;
}

dwFileEnvAuto::~dwFileEnvAuto() {
    dwFileEnvDiscard();
}
