#pragma once
// The public root certificates the TLS client trusts when no trust file is
// named. The table is made at build time from lib/net/data/trust_bundle.pem:
// one base64 text (standard alphabet, no line breaks) cut into pieces of
// trustBundlePieceLength characters, the last one shorter, and a null entry
// after it. Only the pieces joined in table order are meaningful;
// dwTcpOpensslShared::TlsBuiltinBundle joins and decodes them.

#include <cstdint>

inline constexpr int32_t trustBundlePieceLength = 2016;

extern const char* const trustBundlePieces[];
