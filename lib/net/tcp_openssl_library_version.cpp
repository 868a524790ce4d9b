#include "net/tcp_openssl_library_version.h"

#include <openssl/crypto.h>

const char* tlsLibraryVersion() {
    return OpenSSL_version(OPENSSL_VERSION);
}
