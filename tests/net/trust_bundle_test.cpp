/*
 * Checks the trust bundle built into the client against the PEM data file it is made from. The
 * first test checks the stored pieces as one base64 text cut into equal pieces, the second
 * compares the decoded bundle byte for byte with the file, and the third compares the certificates
 * in a prepared client's store with those OpenSSL reads from the file. Certificates are compared
 * as DER byte strings gathered in sets.
 */
#include "net/trust_bundle.h"

#include "net/tcp_openssl.h"
#include "support/temp_folder.h"
#include "text/heap_block.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {

// The data file the bundle is made from (path set by the build).
std::string bundleFile() {
    return DW_TRUST_BUNDLE_FILE;
}

// i2d_X509 allocates the buffer when given a null pointer; a failed encoding gives an empty
// string.
std::string derOf(X509* certificate) {
    unsigned char* der = nullptr;
    const int length = i2d_X509(certificate, &der);
    std::string bytes(reinterpret_cast<const char*>(der), length > 0 ? length : 0);
    OPENSSL_free(der);
    return bytes;
}

// Every certificate of the PEM file, read by OpenSSL straight from disk.
std::set<std::string> certificatesOfFile(const std::string& path) {
    std::set<std::string> found;
    BIO* file = BIO_new_file(path.c_str(), "r");
    if (!file) {
        return found;
    }
    // PEM_read_bio_X509 returns null at the end of the file or at the first block it cannot parse,
    // which ends the loop.
    while (X509* certificate = PEM_read_bio_X509(file, nullptr, nullptr, nullptr)) {
        found.insert(derOf(certificate));
        X509_free(certificate);
    }
    BIO_free(file);
    return found;
}

TEST(TrustBundle, PiecesAreOneBase64TextCutEvery2016Characters) {
    int pieces = 0;
    std::string joined;
    for (const char* const* piece = trustBundlePieces; *piece; ++piece, ++pieces) {
        const std::size_t length = std::strlen(*piece);
        // Every piece but the last must have the full length; the last may be shorter but not
        // empty.
        if (piece[1]) {
            EXPECT_EQ(length, static_cast<std::size_t>(trustBundlePieceLength)) << pieces;
        } else {
            EXPECT_GE(length, 1u);
            EXPECT_LE(length, static_cast<std::size_t>(trustBundlePieceLength));
        }
        joined += *piece;
    }
    EXPECT_GT(pieces, 1);
    // Base64 comes in groups of four characters, so the joined text must be a multiple of 4 long.
    EXPECT_EQ(joined.size() % 4, 0u);
    EXPECT_EQ(joined.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                       "0123456789+/="),
              std::string::npos);
    // Padding may only sit at the end: for a text of 8 characters the first '=' must be at 6 or
    // later.
    const std::size_t padding = joined.find('=');
    if (padding != std::string::npos) {
        EXPECT_GE(padding, joined.size() - 2);
    }
}

TEST(TrustBundle, DecodesToTheDataFile) {
    char message[128];
    int32_t length = -1;
    // The bundle buffer is freed with releaseBlock when the test ends, also when an assertion
    // returns early.
    std::unique_ptr<char, void (*)(void*)> bundle(
        dwTcpOpensslShared::TlsBuiltinBundle(&length, message), releaseBlock);
    ASSERT_NE(bundle, nullptr) << message;
    const std::string file = readWholeFile(bundleFile());
    ASSERT_FALSE(file.empty()) << bundleFile();
    EXPECT_EQ(std::string(bundle.get(), length), file);
    // The buffer carries a terminating zero just past its reported length.
    EXPECT_EQ(bundle.get()[length], '\0');
}

// How many PEM certificate blocks the file holds.
size_t blocksOfFile(const std::string& path) {
    const std::string text = readWholeFile(path);
    const std::string begin = "-----BEGIN CERTIFICATE-----";
    size_t count = 0;
    // Each search starts one past the last match, so every BEGIN marker is counted once.
    for (size_t at = text.find(begin); at != std::string::npos; at = text.find(begin, at + 1)) {
        count += 1;
    }
    return count;
}

TEST(TrustBundle, LoadsEveryCertificateOfTheDataFile) {
    const std::set<std::string> expected = certificatesOfFile(bundleFile());
    // Equal counts mean the set dropped no duplicate and the reader stopped at no block, since
    // either would make the set smaller than the block count.
    ASSERT_GT(expected.size(), 100u);
    // Every block of the file was read, and no two are the same certificate.
    ASSERT_EQ(expected.size(), blocksOfFile(bundleFile()));

    dwTcpOpensslClient client;
    client.SetQuiet(true);
    client.TlsSetMode(tlsModeClient, tlsMethodKeep);
    ASSERT_TRUE(client.TlsSetServer("example.test", 443));
    ASSERT_TRUE(client.TlsPrepareClient()) << client.Message();

    std::set<std::string> loaded;
    // With no trust file set, the store after TlsPrepareClient is expected to hold exactly the
    // bundle's certificates.
    STACK_OF(X509_OBJECT)* objects =
        X509_STORE_get0_objects(SSL_CTX_get_cert_store(client.TlsContext()));
    for (int i = 0; i < sk_X509_OBJECT_num(objects); ++i) {
        X509* certificate = X509_OBJECT_get0_X509(sk_X509_OBJECT_value(objects, i));
        // The store can also hold other objects such as CRLs, for which X509_OBJECT_get0_X509
        // returns null.
        if (certificate) {
            loaded.insert(derOf(certificate));
        }
    }
    EXPECT_EQ(loaded, expected);
}

} // namespace
