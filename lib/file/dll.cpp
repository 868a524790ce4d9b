#include "file/dll.h"

#include "text/bounded_text.h"
#include "text/char_class.h"
#include "text/heap_block.h"
#include "text/message.h"
#include "text/text_search.h"
#include "text/text_shaping.h"

namespace {

const char* const dllWord = "dll";
const char* const functionWord = "function";

// The holder's text for the loader, or null with its message copied over.
const char* loaderText(dwMsString& holder, char* messageArea) {
    const char* text = holder.Text();
    if (text == nullptr) {
        copyText(holder.Message(), messageArea);
    }
    return text;
}

} // namespace

dwDll::dwDll() : library(nullptr) {
    clearText(messageArea);
    clearText(libraryName);
}

dwDll::~dwDll() {
    Free();
}

bool dwDll::SetName(const char* name) {
    clearText(libraryName);
    if (isBlank(name)) {
        composeMessage(messageArea, {wordNeed, dllWord, menuName});
        return false;
    }
    copyText(name, libraryName);
    if (findText(punctuation(punctDot), libraryName, true) < 0) {
        appendText(punctuation(punctDot), libraryName);
        appendText(dllWord, libraryName);
    }
    upperText(libraryName);
    terminateText(libraryName);
    return true;
}

bool dwDll::Load(const char* name) {
    if (IsLoaded()) {
        return true;
    }
    if (!SetName(name)) {
        return false;
    }
    dwMsString loaderName(libraryName);
    const char* text = loaderText(loaderName, messageArea);
    if (text == nullptr) {
        return false;
    }
    library = LoadLibraryA(text);
    if (library == nullptr) {
        composeMessage(messageArea, {dllWord, phraseNotFound, punctOpenParen, touching(libraryName),
                                     touching(punctCloseParen)});
        return false;
    }
    return true;
}

EntryPoint dwDll::Function(const char* name) {
    if (!IsLoaded()) {
        composeMessage(messageArea, {wordNeed, menuTo, wordLoad, dllWord});
        return nullptr;
    }
    if (isBlank(name)) {
        composeMessage(messageArea, {wordNeed, dllWord, functionWord, menuName, menuTo, wordLoad,
                                     menuFrom, libraryName});
        return nullptr;
    }
    dwMsString entryName(name);
    const char* text = loaderText(entryName, messageArea);
    if (text == nullptr) {
        return nullptr;
    }
    EntryPoint found = GetProcAddress(library, text);
    if (found == nullptr) {
        composeMessage(messageArea,
                       {dllWord, functionWord, phraseNotFound, touching(punctColon), name,
                        punctOpenParen, touching(libraryName), touching(punctCloseParen)});
    }
    return found;
}

void dwDll::Free() {
    if (library != nullptr) {
        FreeLibrary(library);
        library = nullptr;
    }
}

dwMsString::dwMsString(const char* source)
    : text(nullptr), callCopy(nullptr), secondCallCopy(nullptr) {
    clearText(messageArea);
    if (source != nullptr) {
        (void)Set(source);
    }
}

dwMsString::~dwMsString() {
    releaseBlock(secondCallCopy);
    releaseBlock(callCopy);
    releaseBlock(text);
}

bool dwMsString::Set(const char* source) {
    releaseBlock(text);
    text = nullptr;
    if (source == nullptr) {
        return nullData(messageArea);
    }
    text = newDwCopy(source, 0, messageArea, nullptr);
    return text != nullptr;
}

const char* dwMsString::Text() {
    releaseBlock(callCopy);
    callCopy = nullptr;
    if (text == nullptr) {
        nullData(messageArea);
        return nullptr;
    }
    callCopy = newDwCopy(text, 0, nullptr, nullptr);
    if (!checkMemory(callCopy, messageArea)) {
        return nullptr;
    }
    return callCopy;
}
