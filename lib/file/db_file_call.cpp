// Folder and whole-file calls of the file object: folders, removal, the
// existence probe and open-or-create.

#include "file/db_file.h"
#include "file/file_messages.h"
#include "platform/runtime_files.h"
#include "text/bounded_text.h"
#include "text/char_class.h"
#include "text/message.h"
#include "text/path_names.h"
#include "text/text_search.h"

namespace {

// Files of this extension are never removed by Delete.
const char* const protectedExtension = "d00";

// The cut length for CurrentDir; out must have room for this many characters.
constexpr int32_t currentDirCapacity = 63;

} // namespace

bool dwDbFileCall::MakeDir(const char* name) {
    char normalised[dwFileNameCapacity + 1];
    // A blank name is refused with "need dir" before any system call.
    if (isBlank(name)) {
        composeMessage(messageArea, {wordNeed, "dir"});
        return false;
    }
    (void)dwFileNameNormalize(name, normalised, messageArea);
    if (runtimeMakeDir(normalised) == -1) {
        composeFailureNumber(messageArea, labelMakeDir, lastErrorNumber());
        appendWords(messageArea,
                    {touching(punctComma), name, wordExists, wordOr, menuWrite, "protected"});
        return false;
    }
    return true;
}

bool dwDbFileCall::CurrentDir(char* out) {
    char current[4096];
    if (runtimeCurrentDir(current, sizeof current) == -1) {
        current[0] = '\0';
    }
    // A failed read leaves an empty text, so out ends blank while the result is still true.
    copyTextLimited(current, out, currentDirCapacity);
    return true;
}

bool dwDbFileCall::Delete(const char* name) {
    char normalised[dwFileNameCapacity + 1];
    if (dwFileNameNormalize(name, normalised, messageArea) == nullptr) {
        return false;
    }
    // The protected check comes before the probe, so a d00 file is refused whether or not it
    // exists.
    if (textEquals(extensionOf(normalised, messageArea), protectedExtension)) {
        composeMessage(messageArea, {menuDelete, wordNot, wordAllowed, name});
        return false;
    }
    // The probe opens and then closes, which also closes whatever file this object had open. A
    // file it cannot open keeps the Open failure message.
    if (!Exists(name, nullptr)) {
        return false;
    }
    if (runtimeRemoveFile(normalised) == -1) {
        composeMessage(messageArea, {menuDelete, wordFailure, name});
        return false;
    }
    return true;
}

bool dwDbFileCall::Exists(const char* name, char* callerArea) {
    if (!Open(name, dwOpenReadOnly, dwOpenAtPosition)) {
        return false;
    }
    composeMessage(callerArea, {menuFile, phraseAlreadyExists, name});
    Close();
    return true;
}

bool dwDbFileCall::OpenOrCreate(const char* name, uint32_t* created) {
    if (created != nullptr) {
        *created = 0;
    }
    // An existing file is reopened in append mode, so writes never overwrite its old content. Any
    // probe failure, not only a missing file, leads to Create, which truncates.
    if (Exists(name, nullptr)) {
        return Open(name, dwOpenReadWrite, dwOpenAppend);
    }
    if (!Create(name, dwCreateKeepOpen)) {
        return false;
    }
    if (created != nullptr) {
        *created = 1;
    }
    return true;
}
