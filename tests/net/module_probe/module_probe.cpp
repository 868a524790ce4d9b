// A shared object that leaves a mark when it is loaded: its constructor
// creates the file that DW_MODULE_PROBE_MARK names. The TLS tests name it
// in an "openssl.cnf" to show that no module of that file is ever loaded.

#include <cstdio>
#include <cstdlib>

namespace {

struct LeaveMark {
    LeaveMark() {
        const char* mark = std::getenv("DW_MODULE_PROBE_MARK");
        if (mark == nullptr) {
            return;
        }
        std::FILE* file = std::fopen(mark, "w");
        if (file != nullptr) {
            std::fputs("loaded\n", file);
            std::fclose(file);
        }
    }
};

const LeaveMark leaveMark;

} // namespace
