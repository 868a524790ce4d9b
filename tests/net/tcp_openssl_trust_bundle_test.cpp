#include "net/tcp_openssl_trust_bundle.h"

#include "net/tcp_openssl.h"
#include "net/tcp_openssl_trust_bundle_lookup.h"
#include "net/tls_peer.h"
#include "support/temp_folder.h"
#include "text/base64.h"
#include "text/heap_block.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The data file the bundle is made from (path set by the build).
std::string bundleFile() {
    return DW_TRUST_BUNDLE_FILE;
}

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
        if (piece[1]) {
            EXPECT_EQ(length, static_cast<std::size_t>(trustBundlePieceLength)) << pieces;
        } else {
            EXPECT_GE(length, 1u);
            EXPECT_LE(length, static_cast<std::size_t>(trustBundlePieceLength));
        }
        joined += *piece;
    }
    EXPECT_GT(pieces, 1);
    EXPECT_EQ(joined.size() % 4, 0u);
    EXPECT_EQ(joined.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                       "0123456789+/="),
              std::string::npos);
    const std::size_t padding = joined.find('=');
    if (padding != std::string::npos) {
        EXPECT_GE(padding, joined.size() - 2);
    }
}

TEST(TrustBundle, DecodesToTheDataFile) {
    char message[128];
    int32_t length = -1;
    std::unique_ptr<char, void (*)(void*)> bundle(
        dwTcpOpensslShared::TlsBuiltinBundle(&length, message), releaseBlock);
    ASSERT_NE(bundle, nullptr) << message;
    const std::string file = readWholeFile(bundleFile());
    ASSERT_FALSE(file.empty()) << bundleFile();
    EXPECT_EQ(std::string(bundle.get(), length), file);
    EXPECT_EQ(bundle.get()[length], '\0');
}

// How many PEM certificate blocks the file holds.
size_t blocksOfFile(const std::string& path) {
    const std::string text = readWholeFile(path);
    const std::string begin = "-----BEGIN CERTIFICATE-----";
    size_t count = 0;
    for (size_t at = text.find(begin); at != std::string::npos; at = text.find(begin, at + 1)) {
        count += 1;
    }
    return count;
}

// The certificates of a PEM file in file order, read by OpenSSL.
std::vector<X509*> certificatesInOrder(const std::string& path) {
    std::vector<X509*> found;
    BIO* file = BIO_new_file(path.c_str(), "r");
    while (X509* certificate = file ? PEM_read_bio_X509(file, nullptr, nullptr, nullptr) : nullptr) {
        found.push_back(certificate);
    }
    BIO_free(file);
    ERR_clear_error();
    return found;
}

// A client in client mode whose context trusts table (the built-in roots by default).
void prepare(dwTcpOpensslClient& client, const TrustBundleTable* table = &trustBundleBuiltin) {
    client.SetQuiet(true);
    client.TlsSetMode(tlsModeClient, tlsMethodKeep);
    ASSERT_TRUE(client.TlsSetServer("localhost", 443));
    ASSERT_TRUE(client.TlsCreateContext()) << client.Message();
    ASSERT_TRUE(client.TlsLoadTrustTable(table)) << client.Message();
}

X509_STORE* storeOf(dwTcpOpensslClient& client) {
    return SSL_CTX_get_cert_store(client.TlsContext());
}

// Nothing is decoded when the trust is loaded; asked for by subject, every
// certificate of the data file turns up in the store, and nothing else.
TEST(TrustBundle, EveryRootOfTheDataFileIsFoundBySubject) {
    const std::set<std::string> expected = certificatesOfFile(bundleFile());
    ASSERT_GT(expected.size(), 100u);
    // Every block of the file was read, and no two are the same certificate.
    ASSERT_EQ(expected.size(), blocksOfFile(bundleFile()));
    ASSERT_EQ(static_cast<size_t>(trustBundleBuiltin.rootCount), expected.size());

    dwTcpOpensslClient client;
    prepare(client);
    X509_STORE* store = storeOf(client);
    EXPECT_EQ(sk_X509_OBJECT_num(X509_STORE_get0_objects(store)), 0);

    X509_STORE_CTX* search = X509_STORE_CTX_new();
    ASSERT_TRUE(X509_STORE_CTX_init(search, store, nullptr, nullptr));
    for (X509* certificate : certificatesInOrder(bundleFile())) {
        STACK_OF(X509)* found = X509_STORE_CTX_get1_certs(search, X509_get_subject_name(certificate));
        EXPECT_GE(sk_X509_num(found), 1);
        sk_X509_pop_free(found, X509_free);
        X509_free(certificate);
    }
    X509_STORE_CTX_free(search);

    std::set<std::string> loaded;
    STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(store);
    for (int i = 0; i < sk_X509_OBJECT_num(objects); ++i) {
        X509* certificate = X509_OBJECT_get0_X509(sk_X509_OBJECT_value(objects, i));
        if (certificate) {
            loaded.insert(derOf(certificate));
        }
    }
    EXPECT_EQ(loaded, expected);
}

// A root from the middle of the list verifies (as its own chain) through
// the lookup, which decodes the roots of its subject only.
TEST(TrustBundle, RootInTheMiddleOfTheListVerifiesDecodingItAlone) {
    std::vector<X509*> roots = certificatesInOrder(bundleFile());
    ASSERT_GT(roots.size(), 100u);
    X509* middle = roots[roots.size() / 2];
    dwTcpOpensslClient client;
    prepare(client);
    const int64_t before = trustBundleRootsDecoded();
    X509_STORE_CTX* verify = X509_STORE_CTX_new();
    ASSERT_TRUE(X509_STORE_CTX_init(verify, storeOf(client), middle, nullptr));
    // Public roots expire; this checks the chain, not the calendar.
    X509_STORE_CTX_set_flags(verify, X509_V_FLAG_NO_CHECK_TIME);
    EXPECT_EQ(X509_verify_cert(verify), 1)
        << X509_verify_cert_error_string(X509_STORE_CTX_get_error(verify));
    const int64_t decoded = trustBundleRootsDecoded() - before;
    EXPECT_GE(decoded, 1);
    EXPECT_LE(decoded, 2);
    X509_STORE_CTX_free(verify);
    for (X509* root : roots) {
        X509_free(root);
    }
}

// A table made at run time the way the generator makes one: the file's
// base64 in pieces and each PEM block indexed by its subject's hash.
class RuntimeTable {
  public:
    explicit RuntimeTable(const std::string& pem) {
        dwBase64 codec;
        uint32_t length = 0;
        if (codec.Encode(pem.data(), static_cast<uint32_t>(pem.size()), base64OneLine,
                         base64Standard)) {
            const char* encoded = codec.Encoded(&length);
            const std::string text(encoded, length);
            for (size_t at = 0; at < text.size(); at += trustBundlePieceLength) {
                pieceTexts_.push_back(text.substr(at, trustBundlePieceLength));
            }
        }
        for (const std::string& piece : pieceTexts_) {
            pieces_.push_back(piece.c_str());
        }
        pieces_.push_back(nullptr);
        const std::string begin = "-----BEGIN CERTIFICATE-----";
        const std::string end = "-----END CERTIFICATE-----\n";
        for (size_t at = pem.find(begin); at != std::string::npos; at = pem.find(begin, at)) {
            const size_t after = pem.find(end, at) + end.size();
            BIO* block = BIO_new_mem_buf(pem.data() + at, static_cast<int>(after - at));
            X509* certificate = PEM_read_bio_X509(block, nullptr, nullptr, nullptr);
            const unsigned long hash = X509_NAME_hash_ex(X509_get_subject_name(certificate),
                                                         nullptr, nullptr, nullptr);
            roots_.push_back({static_cast<uint32_t>(hash), static_cast<int32_t>(at),
                              static_cast<int32_t>(after - at)});
            X509_free(certificate);
            BIO_free(block);
            at = after;
        }
        table_ = {pieces_.data(), roots_.data(), static_cast<int32_t>(roots_.size())};
    }
    const TrustBundleTable* Table() const { return &table_; }

  private:
    std::vector<std::string> pieceTexts_;
    std::vector<const char*> pieces_;
    std::vector<TrustBundleRoot> roots_;
    TrustBundleTable table_{};
};

std::string pemOf(X509* certificate) {
    BIO* out = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(out, certificate);
    char* data = nullptr;
    const long length = BIO_get_mem_data(out, &data);
    std::string text(data, static_cast<size_t>(length));
    BIO_free(out);
    return text;
}

// The data file's roots with the CA's certificate among them, halfway.
std::string bundleWithCaInTheMiddle(const TestCa& ca) {
    const std::string file = readWholeFile(bundleFile());
    const std::string begin = "-----BEGIN CERTIFICATE-----";
    size_t at = 0;
    for (size_t skipped = 0; skipped < blocksOfFile(bundleFile()) / 2; ++skipped) {
        at = file.find(begin, at) + begin.size();
    }
    at = file.find(begin, at);
    return file.substr(0, at) + pemOf(ca.Root().Certificate()) + file.substr(at);
}

// A handshake verified through a root table: with the server's CA halfway
// through the list it succeeds having decoded that root alone; without it,
// the server's issuer is unknown and the handshake fails as it always did.
TEST(TrustBundle, VerifiedHandshakeDecodesOnlyTheRootItNeeds) {
    TestCa ca("Bundle Middle CA");
    TestCertificate server = ca.Issue("localhost", {"localhost"}, {"127.0.0.1"});
    const RuntimeTable withCa(bundleWithCaInTheMiddle(ca));
    const RuntimeTable without(readWholeFile(bundleFile()));
    ASSERT_EQ(withCa.Table()->rootCount, without.Table()->rootCount + 1);
    struct Case {
        const char* name;
        const TrustBundleTable* table;
        bool verified;
        int64_t fewestDecoded;
        int64_t mostDecoded;
    };
    const Case cases[] = {
        {"the CA in the middle of the list", withCa.Table(), true, 1, 2},
        {"the CA missing from the list", without.Table(), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TlsPeer peer(server);
        dwTcpOpensslClient client;
        prepare(client, c.table);
        LoopbackSocket socket(peer.Port());
        ASSERT_NE(socket.Handle(), -1);
        const int64_t before = trustBundleRootsDecoded();
        testing::internal::CaptureStderr();
        EXPECT_EQ(client.TlsConnect(socket.Handle()), c.verified) << client.Message();
        const std::string report = testing::internal::GetCapturedStderr();
        const int64_t decoded = trustBundleRootsDecoded() - before;
        EXPECT_GE(decoded, c.fewestDecoded);
        EXPECT_LE(decoded, c.mostDecoded);
        EXPECT_EQ(SSL_get_verify_result(client.TlsSsl()),
                  c.verified ? X509_V_OK : X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY);
        if (!c.verified) {
            EXPECT_NE(report.find("openssl certificate verify failure: unable to get local "
                                  "issuer certificate, depth 0"),
                      std::string::npos)
                << report;
        }
        EXPECT_TRUE(client.TlsShutdown());
    }
}

} // namespace
