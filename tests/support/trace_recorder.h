#pragma once
// Trace lines of a TCP object caught through its trace callback instead of
// the console: object.SetTraceCallback(recordTraceLine, &lines).

#include "support/shown_text.h"

#include <cstdint>
#include <string>
#include <vector>

struct TraceLine {
    std::string label; // empty for a line without label
    std::string text;  // trailing blanks cut
    int32_t colour;
    bool forced;
};

inline void recordTraceLine(void* lines, const char* label, const char* text, int32_t colour,
                            bool forced) {
    static_cast<std::vector<TraceLine>*>(lines)->push_back(
        {shownText(label), shownText(text), colour, forced});
}
