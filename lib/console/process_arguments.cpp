#include "console/process_arguments.h"

#include "text/bounded_text.h"

namespace {

int32_t argumentCount = 0;       // 0 until storeArguments
char** argumentVector = nullptr; // the process's own vector; none until then

} // namespace

void storeArguments(int32_t count, char** vector) {
    argumentCount = count;
    argumentVector = vector;
}

bool fetchArgument(int32_t index, char* target) {
    if (argumentVector == nullptr || index < 0 || index >= argumentCount) {
        return false;
    }
    copyText(argumentVector[index], target);
    return true;
}
