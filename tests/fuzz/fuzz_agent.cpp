// User-Agent values: any text is classified, and the screen width it may
// set stays a width: never zero, changed only by a "Windows CE" agent, and
// on the side of 240 that the kind names.

#include "net/http_agent.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string agent(reinterpret_cast<const char*>(data), size);
    const int32_t before = agentScreenWidth();
    const AgentKind kind = classifyAgent(agent.c_str());
    const int32_t width = agentScreenWidth();
    const bool windowsCe = std::string(agent.c_str()).find("Windows CE") != std::string::npos;
    if (width == 0 || (!windowsCe && width != before)) {
        std::abort(); // the width changed where no screen size was given
    }
    if ((kind == agentWindowsCeWide && width <= 240) ||
        (kind == agentWindowsCeNarrow && width > 240)) {
        std::abort(); // the kind and the width disagree
    }
    return 0;
}
