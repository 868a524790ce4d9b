// Build step: turns the trusted-root PEM file into a C++ source that holds it
// base64-encoded (standard alphabet, no line breaks) as a table of pieces of
// 2016 characters, the last one shorter, ended by a null entry.
//
//   make_trust_bundle <input.pem> <output.cpp>
//
// Pieces stay short so that no string literal comes near the length limits
// of compilers; the program joins them before decoding.

#include "net/trust_bundle.h"
#include "text/base64.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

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

// The file name without its folders, for the note at the top.
std::string baseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeSource(const std::string& encoded, const char* inputName, const char* outputName) {
    std::ofstream out(outputName, std::ios::binary | std::ios::trunc);
    out << "// Made by make_trust_bundle from " << baseName(inputName) << "; do not edit.\n"
        << "// " << encoded.size() << " base64 characters in pieces of " << pieceLength << ".\n\n"
        << "#include \"net/trust_bundle.h\"\n\n"
        << "const char* const trustBundlePieces[] = {\n";
    std::size_t piece = 0;
    for (std::size_t at = 0; at < encoded.size(); at += pieceLength, ++piece) {
        out << "    // " << piece << "\n    \"" << encoded.substr(at, pieceLength) << "\",\n";
    }
    out << "    nullptr,\n};\n";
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
    std::string encoded;
    if (!encodeBase64(bytes, encoded)) {
        std::fprintf(stderr, "make_trust_bundle: cannot encode %s\n", argv[1]);
        return 1;
    }
    if (!writeSource(encoded, argv[1], argv[2])) {
        std::fprintf(stderr, "make_trust_bundle: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
