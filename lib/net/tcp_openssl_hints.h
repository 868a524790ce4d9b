#pragma once
// What to do about a refused TLS connection: one more line on standard
// error, "hint: ...", after the reason the refusal already gave, for the
// common cases a user can mend:
//   unknown authority     how to trust a private one (DW_TRUST_CA in dw.env)
//   name or address       the names the certificate holds
//   expired, not yet      the certificate's dates
//   plain server, -s      the server does not speak TLS on that port
//   TLS server, no -s     the server expects TLS

#include <openssl/x509.h>

#include <cstdint>

// After a certificate failed verification with error (an X509_V_ERR_ code);
// nothing for other errors. certificate: the one that failed.
void hintRefusedCertificate(int error, const X509* certificate);

// The TLS handshake met bytes that are no TLS record: a plain server.
void hintPlainServerOnTlsPort();

// True when the count bytes begin like a TLS record (alert or handshake,
// version 3.x): a plain request reached a TLS server.
bool looksLikeTlsRecord(const char* bytes, uint32_t count);
void hintTlsServerOnPlainPort();
