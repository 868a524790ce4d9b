// Build step: turns the trusted-root PEM file into a C++ source that holds it
// base64-encoded (standard alphabet, no line breaks) as a table of pieces of
// 2016 characters, the last one shorter, ended by a null entry; and an index
// of the roots: the hash of each one's subject name and the place of its PEM
// block in the file, so that the program decodes only the roots it needs.
//
//   make_trust_bundle <input.pem> <output.cpp>
//
// Pieces stay short so that no string literal comes near the length limits
// of compilers; the program joins them before decoding. A plain host
// program: it uses the host's OpenSSL to read the certificates.

#include "net/tcp_openssl_trust_bundle.h"
#include "text/base64.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::size_t pieceLength = trustBundlePieceLength;

// The whole file as one base64 text, standard alphabet, no line breaks.
bool encodeBase64(const std::string& bytes, std::string& text) {
    dwBase64 codec;
    uint32_t length = 0;
    if (!codec.Encode(bytes.data(), static_cast<uint32_t>(bytes.size()), base64OneLine,
                      base64Standard)) {
        return false;
    }
    const char* encoded = codec.Encoded(&length);
    text.assign(encoded, length);
    return true;
}

// The subject-name hash of the one certificate in block; false when the
// block is no certificate OpenSSL can read.
bool subjectHashOf(const std::string& block, uint32_t& hash) {
    BIO* source = BIO_new_mem_buf(block.data(), static_cast<int>(block.size()));
    X509* certificate = source ? PEM_read_bio_X509_AUX(source, nullptr, nullptr, nullptr) : nullptr;
    int ok = 0;
    if (certificate) {
        hash = static_cast<uint32_t>(
            X509_NAME_hash_ex(X509_get_subject_name(certificate), nullptr, nullptr, &ok));
    }
    X509_free(certificate);
    BIO_free(source);
    return ok == 1;
}

// Every "-----BEGIN" block of the file, from its first byte to the end of
// its "-----END ...-----" line. Text between blocks is not indexed.
bool indexRoots(const std::string& bytes, std::vector<TrustBundleRoot>& roots) {
    const std::string begin = "-----BEGIN ";
    const std::string end = "-----END ";
    for (std::size_t at = bytes.find(begin); at != std::string::npos;
         at = bytes.find(begin, at)) {
        const std::size_t endLine = bytes.find(end, at);
        if (endLine == std::string::npos) {
            return false;
        }
        const std::size_t lineEnd = bytes.find('\n', endLine);
        const std::size_t after = lineEnd == std::string::npos ? bytes.size() : lineEnd + 1;
        TrustBundleRoot root{0, static_cast<int32_t>(at), static_cast<int32_t>(after - at)};
        if (!subjectHashOf(bytes.substr(at, after - at), root.subjectHash)) {
            std::fprintf(stderr, "make_trust_bundle: no certificate at byte %zu\n", at);
            return false;
        }
        roots.push_back(root);
        at = after;
    }
    return !roots.empty();
}

// The file name without its folders, for the note at the top.
std::string baseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeSource(const std::string& encoded, const std::vector<TrustBundleRoot>& roots,
                 const char* inputName, const char* outputName) {
    std::ofstream out(outputName, std::ios::binary | std::ios::trunc);
    out << "// Made by make_trust_bundle from " << baseName(inputName) << "; do not edit.\n"
        << "// " << encoded.size() << " base64 characters in pieces of " << pieceLength << ", "
        << roots.size() << " roots.\n\n"
        << "#include \"net/tcp_openssl_trust_bundle.h\"\n\n"
        << "const char* const trustBundlePieces[] = {\n";
    std::size_t piece = 0;
    for (std::size_t at = 0; at < encoded.size(); at += pieceLength, ++piece) {
        out << "    // " << piece << "\n    \"" << encoded.substr(at, pieceLength) << "\",\n";
    }
    out << "    nullptr,\n};\n\n"
        << "// subject-name hash, first byte and length of the PEM block\n"
        << "const TrustBundleRoot trustBundleRoots[] = {\n";
    char row[64];
    for (std::size_t i = 0; i < roots.size(); ++i) {
        std::snprintf(row, sizeof row, "    {0x%08xu, %d, %d}, // %zu\n", roots[i].subjectHash,
                      roots[i].offset, roots[i].length, i);
        out << row;
    }
    out << "};\n\n"
        << "const TrustBundleTable trustBundleBuiltin = {trustBundlePieces, trustBundleRoots, "
        << roots.size() << "};\n";
    return static_cast<bool>(out.flush());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_trust_bundle <input.pem> <output.cpp>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make_trust_bundle: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) {
        std::fprintf(stderr, "make_trust_bundle: %s is empty\n", argv[1]);
        return 1;
    }
    std::vector<TrustBundleRoot> roots;
    if (!indexRoots(bytes, roots)) {
        std::fprintf(stderr, "make_trust_bundle: cannot index the certificates of %s\n", argv[1]);
        return 1;
    }
    std::string encoded;
    if (!encodeBase64(bytes, encoded)) {
        std::fprintf(stderr, "make_trust_bundle: cannot encode %s\n", argv[1]);
        return 1;
    }
    if (!writeSource(encoded, roots, argv[1], argv[2])) {
        std::fprintf(stderr, "make_trust_bundle: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
