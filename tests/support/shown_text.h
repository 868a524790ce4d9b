#pragma once
// A bounded text as a reader sees it: its characters without the blank
// padding after the last non-blank one.

#include <string>

inline std::string shownText(const char* text) {
    if (text == nullptr) {
        return std::string();
    }
    std::string shown(text);
    shown.erase(shown.find_last_not_of(' ') + 1);
    return shown;
}

// The message area of any object with Message(), as a reader sees it.
template <typename Object> std::string shownMessage(const Object& object) {
    return shownText(object.Message());
}
