#include "net/tcp_openssl_trust_bundle_lookup.h"

#include "text/base64.h"
#include "text/buffer_dynamic.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <atomic>

namespace {

std::atomic<int64_t> rootsDecoded{0};

// Marks a store that carries the lookup (its data points to the table).
int storeMarkIndex() {
    static const int index = X509_STORE_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// Copies the characters [first, last) of the joined pieces into text.
bool gatherCharacters(const char* const* pieces, int32_t first, int32_t last,
                      dwBufferDynamic& text) {
    for (int32_t at = first; at < last;) {
        const char* piece = pieces[at / trustBundlePieceLength];
        const int32_t within = at % trustBundlePieceLength;
        int32_t count = trustBundlePieceLength - within;
        if (count > last - at) {
            count = last - at;
        }
        if (!piece || !text.Add(piece + within, static_cast<uint32_t>(count), nullptr, nullptr)) {
            return false;
        }
        at += count;
    }
    return true;
}

// Adds the roots indexed under name's hash whose subject is name; true when
// the store holds at least one afterwards.
bool addRootsOfSubject(X509_STORE* store, const TrustBundleTable* table, const X509_NAME* name) {
    int hashed = 0;
    const uint32_t hash = static_cast<uint32_t>(X509_NAME_hash_ex(name, nullptr, nullptr, &hashed));
    if (hashed != 1) {
        ERR_clear_error();
        return false;
    }
    bool added = false;
    for (int32_t i = 0; i < table->rootCount; ++i) {
        if (table->roots[i].subjectHash != hash) {
            continue;
        }
        X509* root = decodeTrustBundleRoot(table, i);
        // Different subjects can share a hash; only the same name counts.
        if (root && X509_NAME_cmp(X509_get_subject_name(root), name) == 0) {
            added = X509_STORE_add_cert(store, root) == 1 || added;
        }
        X509_free(root);
    }
    ERR_clear_error();
    return added;
}

// The get_by_subject of the lookup. Like OpenSSL's own lookups it fills ret
// with an object the store holds, without a reference of its own: the
// caller takes one. set1 takes a reference, so it is given back at once;
// the store keeps the certificate alive.
int getBySubject(X509_LOOKUP* lookup, X509_LOOKUP_TYPE type, const X509_NAME* name,
                 X509_OBJECT* ret) {
    X509_STORE* store = X509_LOOKUP_get_store(lookup);
    const auto* table = static_cast<const TrustBundleTable*>(X509_LOOKUP_get_method_data(lookup));
    if (type != X509_LU_X509 || !store || !table || !addRootsOfSubject(store, table, name)) {
        return 0;
    }
    X509_OBJECT* held = X509_OBJECT_retrieve_by_subject(X509_STORE_get0_objects(store), type, name);
    X509* root = held ? X509_OBJECT_get0_X509(held) : nullptr;
    if (!root || X509_OBJECT_set1_X509(ret, root) != 1) {
        return 0;
    }
    X509_free(root);
    return 1;
}

// One method for the process; OpenSSL keeps a pointer to it in every lookup.
X509_LOOKUP_METHOD* lookupMethod() {
    static X509_LOOKUP_METHOD* const method = [] {
        X509_LOOKUP_METHOD* made = X509_LOOKUP_meth_new("built-in roots");
        if (made && X509_LOOKUP_meth_set_get_by_subject(made, getBySubject) != 1) {
            X509_LOOKUP_meth_free(made);
            made = nullptr;
        }
        return made;
    }();
    return method;
}

} // namespace

bool attachTrustBundle(X509_STORE* store, const TrustBundleTable* table) {
    X509_LOOKUP_METHOD* method = lookupMethod();
    const int index = storeMarkIndex();
    if (!store || !table || !method || index < 0) {
        return false;
    }
    X509_LOOKUP* lookup = X509_STORE_add_lookup(store, method);
    return lookup && X509_LOOKUP_set_method_data(lookup, const_cast<TrustBundleTable*>(table)) == 1 &&
           X509_STORE_set_ex_data(store, index, const_cast<TrustBundleTable*>(table)) == 1;
}

bool hasTrustBundle(const X509_STORE* store) {
    const int index = storeMarkIndex();
    return store && index >= 0 && X509_STORE_get_ex_data(store, index) != nullptr;
}

// Base64 turns 3 bytes into 4 characters, so bytes [offset, offset + length)
// come from the groups offset / 3 to (offset + length - 1) / 3, and begin
// offset % 3 bytes into the first one.
X509* decodeTrustBundleRoot(const TrustBundleTable* table, int32_t i) {
    const TrustBundleRoot& root = table->roots[i];
    const int32_t firstGroup = root.offset / 3;
    const int32_t endGroup = (root.offset + root.length + 2) / 3;
    dwBufferDynamic text;
    if (!gatherCharacters(table->pieces, firstGroup * 4, endGroup * 4, text)) {
        return nullptr;
    }
    uint32_t textLength = 0;
    const char* characters = text.Contents(&textLength);
    dwBase64 decoder;
    uint32_t count = 0;
    const unsigned char* bytes = nullptr;
    const int32_t skip = root.offset - firstGroup * 3;
    if (!characters ||
        !decoder.Decode(characters, textLength, base64SpacesSkipped, base64Standard) ||
        !(bytes = decoder.Decoded(&count)) || count < static_cast<uint32_t>(skip + root.length)) {
        return nullptr;
    }
    BIO* source = BIO_new_mem_buf(bytes + skip, root.length);
    X509* certificate = source ? PEM_read_bio_X509_AUX(source, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(source);
    rootsDecoded.fetch_add(1, std::memory_order_relaxed);
    return certificate;
}

int64_t trustBundleRootsDecoded() {
    return rootsDecoded.load(std::memory_order_relaxed);
}
