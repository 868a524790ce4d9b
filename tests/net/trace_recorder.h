#pragma once
// Trace lines of a TCP object caught through its trace callback instead of
// the console: object.SetTraceCallback(recordTraceLine, &lines).

#include <cstdint>
#include <string>
#include <vector>

struct TraceLine {
    std::string label; // empty for a line without label
    std::string text;  // trailing blanks cut
    int32_t colour;
    bool forced;
};

// Trailing blanks cut, as a bounded text reads once terminated.
inline std::string trimmedText(const char* text) {
    std::string value = text == nullptr ? "" : text;
    value.erase(value.find_last_not_of(' ') + 1);
    return value;
}

inline void recordTraceLine(void* lines, const char* label, const char* text, int32_t colour,
                            bool forced) {
    static_cast<std::vector<TraceLine>*>(lines)->push_back(
        {trimmedText(label), trimmedText(text), colour, forced});
}
