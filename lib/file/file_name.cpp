#include "file/file_name.h"

#include "text/bounded_text.h"
#include "text/char_class.h"
#include "text/message.h"
#include "text/text_shaping.h"

char* dwFileNameNormalize(const char* name, char* out, char* messageArea) {
    clearText(out, dwFileNameCapacity + 1);
    if (isBlank(name)) {
        composeMessage(messageArea, {wordNeed, menuFile, menuName});
        return nullptr;
    }
    copyText(name, out);
    removeLeadingBlanks(out);
    slashesToBackslashes(out);
    terminateText(out);
    return out;
}
