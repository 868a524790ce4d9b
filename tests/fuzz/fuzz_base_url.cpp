// The base URL of the HTTP client: construction parses it and sets the
// endpoint without connecting. Standard output goes to /dev/null and the
// object is quiet, so nothing reaches the console.

#include "net/http_client.h"

#include "text/bounded_text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    dwTcpHttp http(url.c_str(), "", 0, 0);
    http.SetQuiet(true);
    if (textLength(http.HostAndPort()) > httpHostCapacity ||
        textLength(http.BasePath()) > httpBasePathCapacity) {
        std::abort();
    }
    (void)http.EndpointReady();
    return 0;
}
