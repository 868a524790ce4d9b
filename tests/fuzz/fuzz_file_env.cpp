// The configuration text: the input's first line is the key, the rest the
// held text, looked up without the process environment into values of two
// sizes.

#include "file/file_env.h"

#include "text/bounded_text.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    const std::string key = input.substr(0, lineEnd == std::string::npos ? 0 : lineEnd);
    const std::string text = lineEnd == std::string::npos ? input : input.substr(lineEnd + 1);

    dwFileEnv settings;
    const uint32_t addLineEnd = key.size() % 2 == 0 ? dwFileEnvAddLineEnd : dwFileEnvAsGiven;
    if (!settings.SetData(text.c_str(), static_cast<int32_t>(text.size()), addLineEnd)) {
        return 0;
    }
    char small[8];
    clearText(small);
    (void)settings.Find(key.c_str(), small, 0);
    char wide[300];
    clearText(wide);
    (void)settings.Find(key.c_str(), wide, 0);
    int32_t cursor = 0;
    char line[dwFileEnvLineCapacity + 1];
    for (int32_t lines = 0; lines < 64; lines++) {
        clearText(line);
        if (!settings.NextLine(cursor, line)) {
            break;
        }
        (void)dwFileEnvBuffer::IsComment(line);
    }
    return 0;
}
