#include "net/tls_library_version.h"

#include <openssl/crypto.h>

const char* tlsLibraryVersion() {
    return OpenSSL_version(OPENSSL_VERSION);
}
