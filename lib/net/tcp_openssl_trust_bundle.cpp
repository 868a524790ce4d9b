#include "net/tcp_openssl_trust_bundle.h"

#include "net/tcp_openssl.h"
#include "text/base64.h"
#include "text/bounded_text.h"
#include "text/buffer_dynamic.h"
#include "text/bytes.h"
#include "text/heap_block.h"

// The pieces are cut at arbitrary places of one base64 text, so they are
// joined first and decoded as a whole.
char* dwTcpOpensslShared::TlsBuiltinBundle(int32_t* length, char* messageArea) {
    dwBufferDynamic joined;
    for (const char* const* piece = trustBundlePieces; *piece; ++piece) {
        if (!joined.Add(*piece, static_cast<uint32_t>(rawLength(*piece)), nullptr, nullptr)) {
            copyText(joined.Message(), messageArea);
            return nullptr;
        }
    }
    uint32_t joinedLength = 0;
    const char* text = joined.Contents(&joinedLength);
    if (!text) {
        copyText(joined.Message(), messageArea);
        return nullptr;
    }
    dwBase64 decoder;
    uint32_t count = 0;
    const unsigned char* bytes = nullptr;
    if (!decoder.Decode(text, joinedLength, base64SpacesSkipped, base64Standard) ||
        !(bytes = decoder.Decoded(&count))) {
        copyText(decoder.Message(), messageArea);
        return nullptr;
    }
    // count is below the joined text's length, itself far below 2 GiB.
    const int32_t size = static_cast<int32_t>(count);
    char* block = newDwBuffer(size + 1, messageArea, true, nullptr);
    if (!block) {
        return nullptr;
    }
    moveBytes(bytes, block, size);
    block[size] = 0;
    if (length) {
        *length = size;
    }
    return block;
}
