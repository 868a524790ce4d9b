#include "net/tcp_openssl_hints.h"

#include "platform/path_style.h"
#include "text/bounded_text.h"
#include "text/message.h"

#include <openssl/asn1.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <ctime>

namespace {

// Capacity of a hint line, in characters; a long list of names is cut.
constexpr int32_t hintCapacity = 255;
// Capacity of one name or date, in characters.
constexpr int32_t pieceCapacity = 63;

// The TLS record types that start what a TLS server sends.
constexpr unsigned char recordAlert = 0x15;
constexpr unsigned char recordHandshake = 0x16;

void printHint(std::initializer_list<MessagePiece> pieces) {
    char line[hintCapacity + 1];
    clearText(line);
    composeMessage(line, {"hint:"});
    appendWords(line, pieces);
    terminateText(line);
    (void)std::fprintf(stderr, "%s\n", line);
}

// "2026-12-16 23:45:00 UTC", or "?" when the time cannot be read.
void dateText(const ASN1_TIME* time, char* text) {
    struct tm parts = {};
    if (time == nullptr || ASN1_TIME_to_tm(time, &parts) != 1) {
        (void)std::snprintf(text, pieceCapacity + 1, "?");
        return;
    }
    (void)std::snprintf(text, pieceCapacity + 1, "%04d-%02d-%02d %02d:%02d:%02d UTC",
                        parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                        parts.tm_min, parts.tm_sec);
}

// "DNS:<name>" or "IP:<address>" for one alternative name; blank for others.
void alternativeName(const GENERAL_NAME* name, char* text) {
    text[0] = '\0';
    if (name->type == GEN_DNS) {
        const ASN1_IA5STRING* dns = name->d.dNSName;
        (void)std::snprintf(text, pieceCapacity + 1, "DNS:%.*s", ASN1_STRING_length(dns),
                            reinterpret_cast<const char*>(ASN1_STRING_get0_data(dns)));
        return;
    }
    if (name->type != GEN_IPADD) {
        return;
    }
    const unsigned char* bytes = ASN1_STRING_get0_data(name->d.iPAddress);
    const int length = ASN1_STRING_length(name->d.iPAddress);
    if (length == 4) {
        (void)std::snprintf(text, pieceCapacity + 1, "IP:%u.%u.%u.%u", bytes[0], bytes[1], bytes[2],
                            bytes[3]);
    } else if (length == 16) {
        int written = std::snprintf(text, pieceCapacity + 1, "IP:");
        for (int i = 0; i < 16; i += 2) {
            written +=
                std::snprintf(text + written, static_cast<size_t>(pieceCapacity + 1 - written),
                              i == 0 ? "%x" : ":%x", (bytes[i] << 8) | bytes[i + 1]);
        }
    }
}

// "the certificate is for DNS:a, IP:1.2.3.4", or its subject when it holds
// no alternative names (a host name may then stand in its common name).
void hintNames(const X509* certificate) {
    char names[hintCapacity + 1];
    clearText(names);
    auto* list = static_cast<GENERAL_NAMES*>(
        X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
    const int count = list != nullptr ? sk_GENERAL_NAME_num(list) : 0;
    for (int i = 0; i < count; ++i) {
        char name[pieceCapacity + 1];
        alternativeName(sk_GENERAL_NAME_value(list, i), name);
        if (name[0] == '\0') {
            continue;
        }
        if (textLength(names) > 0) {
            appendText(",", names);
            appendWord(name, names);
        } else {
            copyText(name, names);
        }
    }
    GENERAL_NAMES_free(list);
    terminateText(names);
    if (textLength(names) > 0) {
        printHint({"the", "certificate", "is", "for", touching(punctColon), names});
        return;
    }
    char* subject = X509_NAME_oneline(X509_get_subject_name(certificate), nullptr, 0);
    printHint({"the", "certificate", "holds", "no", "alternative", "names", touching(punctComma),
               "subject", touching(punctColon), subject != nullptr ? subject : "?"});
    OPENSSL_free(subject);
}

} // namespace

void hintRefusedCertificate(int error, const X509* certificate) {
    switch (error) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED:
        printHint({"to", "trust", "a", "private", "certificate", "authority", touching(punctComma),
                   "name", "its", "PEM", "file", "in", "dw.env", touching(punctColon),
                   "DW_TRUST_CA=", touching(examplePemPath)});
        return;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        if (certificate != nullptr) {
            hintNames(certificate);
        }
        return;
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID: {
        if (certificate == nullptr) {
            return;
        }
        char from[pieceCapacity + 1];
        char until[pieceCapacity + 1];
        dateText(X509_get0_notBefore(certificate), from);
        dateText(X509_get0_notAfter(certificate), until);
        printHint({"the", "certificate", "is", "valid", "from", from, "until", until});
        return;
    }
    default:
        return;
    }
}

void hintPlainServerOnTlsPort() {
    printHint({"the", "server", "does", "not", "speak", "TLS", "on", "this", "port",
               touching(punctSemicolon), "leave", "out", "-s?"});
}

bool looksLikeTlsRecord(const char* bytes, uint32_t count) {
    if (bytes == nullptr || count < 3) {
        return false;
    }
    const auto type = static_cast<unsigned char>(bytes[0]);
    return (type == recordAlert || type == recordHandshake) && bytes[1] == 0x03 &&
           static_cast<unsigned char>(bytes[2]) <= 0x04;
}

void hintTlsServerOnPlainPort() {
    printHint({"the", "server", "expects", "TLS", touching(punctSemicolon), "add", "-s?"});
}
