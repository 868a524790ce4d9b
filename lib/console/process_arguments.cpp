#include "console/process_arguments.h"

#include "text/bounded_text.h"

namespace {

int32_t argumentCount = 0;             // 0 until storeArguments
char** argumentVector = nullptr;       // the process's own vector; none until then
const uint8_t* inexactFlags = nullptr; // one per argument, or none: all exact

bool isStored(int32_t index) {
    return argumentVector != nullptr && index >= 0 && index < argumentCount;
}

} // namespace

void storeArguments(int32_t count, char** vector, const uint8_t* inexact) {
    argumentCount = count;
    argumentVector = vector;
    inexactFlags = inexact;
}

bool fetchArgument(int32_t index, char* target) {
    if (!isStored(index)) {
        return false;
    }
    copyText(argumentVector[index], target);
    return true;
}

int32_t storedArgumentCount() {
    return argumentVector == nullptr ? 0 : argumentCount;
}

int32_t argumentLength(int32_t index) {
    return isStored(index) ? rawLength(argumentVector[index]) : -1;
}

bool argumentExact(int32_t index) {
    return !isStored(index) || inexactFlags == nullptr || inexactFlags[index] == 0;
}
