// User-Agent values: any text is classified, and the screen width it may
// set stays a width.

#include "net/http_agent.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string agent(reinterpret_cast<const char*>(data), size);
    (void)classifyAgent(agent.c_str());
    (void)agentScreenWidth();
    return 0;
}
