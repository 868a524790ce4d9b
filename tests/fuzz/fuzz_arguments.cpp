// The client's argument scan: the input split at NUL bytes is the command
// line. Standard input is a pseudo-terminal (so no run waits on it) and
// standard output /dev/null (the verbose lines); nothing is sent.

#include "client.h"

#include "client/stored_arguments.h"
#include "support/terminal_input.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static TerminalInput terminal;
    if (!terminal.Ready() || std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments;
    if (size > 0) {
        const std::string input(reinterpret_cast<const char*>(data), size);
        size_t start = 0;
        for (size_t end = input.find('\0'); ; end = input.find('\0', start)) {
            arguments.push_back(input.substr(start, end == std::string::npos ? end : end - start));
            if (end == std::string::npos || arguments.size() > 80) {
                break;
            }
            start = end + 1;
        }
    }
    StoredArguments stored(arguments);
    jtClient client;
    if (client.Prepare() && (client.UrlBase() == nullptr || client.UrlData() == nullptr)) {
        std::abort(); // a prepared request has both parts
    }
    return 0;
}
