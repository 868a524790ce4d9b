#pragma once
// The built-in roots as a lookup of an OpenSSL certificate store: nothing is
// decoded when the store is set up; when verification asks the store for a
// subject it does not hold, the roots indexed under that subject's hash are
// decoded, the ones whose subject matches are added to the store, and the
// store answers from then on by itself. Loading all of them (about 145) costs
// far more than a handshake; a verified chain needs one or two.

#include "net/tcp_openssl_trust_bundle.h"

#include <openssl/types.h>

#include <cstdint>

// Attaches the lookup over table (which must outlive the store) to store.
// False, with OpenSSL's error queue left for the caller, when OpenSSL fails.
[[nodiscard]] bool attachTrustBundle(X509_STORE* store, const TrustBundleTable* table);
// Whether attachTrustBundle succeeded on store.
[[nodiscard]] bool hasTrustBundle(const X509_STORE* store);
// Root i (0 <= i < rootCount) of table as a certificate, which the caller
// frees; null when its bytes do not decode to one.
[[nodiscard]] X509* decodeTrustBundleRoot(const TrustBundleTable* table, int32_t i);
// How many roots decodeTrustBundleRoot decoded in this process so far.
[[nodiscard]] int64_t trustBundleRootsDecoded();
