#include "text/vocabulary.h"

#include "text/bounded_text.h"
#include "text/text_shaping.h"

// The scratch text of menuWord and menuWordKeepCase: one result at a time.
static char menuScratch[menuWordCapacity + 1];

char* stripHotKey(const char* menuText, char* target, bool lower) {
    if (target == nullptr || target == menuText) {
        return target;
    }
    copyText(menuText, target);
    removeChar('&', target);
    terminateText(target);
    if (lower) {
        lowerText(target);
    }
    return target;
}

// The scratch text was terminated by the previous call: clear it back to its
// full capacity before reuse.
static const char* menuWordInScratch(const char* menuText, bool lower) {
    if (menuText == menuScratch) {
        return menuScratch;
    }
    clearText(menuScratch);
    return stripHotKey(menuText, menuScratch, lower);
}

const char* menuWord(const char* menuText) {
    return menuWordInScratch(menuText, true);
}

const char* menuWordKeepCase(const char* menuText) {
    return menuWordInScratch(menuText, false);
}

void plural(int64_t count, char* target) {
    if (count != 1) {
        appendText("s", target);
    }
}
