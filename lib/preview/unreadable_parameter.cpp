#include "preview/unreadable_parameter.h"

#include "preview/preview_words.h"
#include "text/bounded_text.h"
#include "text/message.h"

#include <cstring>

void describeUnreadable(const CommandFields& p, int32_t index,
                        char (&reason)[pictureMessageCapacity + 1]) {
    char value[24];
    const int32_t length = p.length[index] < 20 ? p.length[index] : 20;
    std::memcpy(value, p.start[index], static_cast<size_t>(length));
    value[length] = '\0';
    clearText(reason);
    composeMessage(reason, {previewWord(previewWordParameter), index + 1, punctQuote,
                            touching(value), touching(punctQuote), phraseNotANumber});
    terminateText(reason);
}
