#include "console/process_environment.h"

#include "text/bounded_text.h"

#include <cstdlib>

bool getEnvironment(const char* name, char* target) {
    if (name == nullptr) {
        return false;
    }
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return false;
    }
    if (target != nullptr) {
        copyText(value, target);
        terminateText(target);
    }
    return true;
}
