#pragma once
// The public root certificates the TLS client trusts when no trust file is
// named. The table is made at build time from a PEM file (by default
// lib/net/data/trust_bundle.pem): one base64 text (standard alphabet, no line
// breaks) cut into pieces of trustBundlePieceLength characters, the last one
// shorter, and a null entry after it. Only the pieces joined in table order
// are meaningful; dwTcpOpensslShared::TlsBuiltinBundle joins and decodes them.
//
// Beside the pieces the generator indexes every root by the hash of its
// subject name, with the place of its PEM block in the decoded text, so that
// verification can decode the one root it asks for instead of all of them
// (net/tcp_openssl_trust_bundle_lookup.h). A piece holds whole groups of 4 characters,
// so the bytes of a block can be decoded from the groups around them alone.

#include <cstdint>

inline constexpr int32_t trustBundlePieceLength = 2016;

// One root of the index. Example: a block at bytes 1956..3911 of the file has
// offset 1956 and length 1956; it is decoded from base64 groups 652 to 1303.
struct TrustBundleRoot {
    uint32_t subjectHash; // X509_NAME_hash_ex of the subject (as in hashed folders)
    int32_t offset;       // first byte of the root's PEM block in the decoded text
    int32_t length;       // bytes of the block, its last line end included
};

// The pieces and the index of one bundle; the program's own is trustBundleBuiltin.
struct TrustBundleTable {
    const char* const* pieces;    // base64 pieces as above, a null entry after the last
    const TrustBundleRoot* roots; // in the order of the file; rootCount entries
    int32_t rootCount;
};

extern const char* const trustBundlePieces[];
extern const TrustBundleRoot trustBundleRoots[];
extern const TrustBundleTable trustBundleBuiltin;
