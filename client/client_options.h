#pragma once
// What the command line asks for, read in one pass (jtClient::ReadCommandLine)
// before the run chooses between sending, drawing a preview and answering
// with help or the version. Nothing here is checked against the server: the
// address and the label lines stay where they are on the command line, named
// by their places, for the chosen run to take.

#include <cstdint>

// Numbers of the label formats, indexes of the format-name table.
enum LabelFormat : uint32_t {
    formatNull = 0,
    formatEpl = 1,
    formatZpl = 2,
    formatAscii = 3,
    formatPage = 4, // a page-printer job; the printer name is sent instead
};

// What a command line may ask for instead of a request.
enum InfoRequest : uint32_t {
    infoNone = 0,
    infoHelp = 1,    // --help, -h, -?: banner, usage text and the long options
    infoVersion = 2, // --version: the program's and the TLS library's versions
};

// Capacities of the client's bounded texts, in characters.
inline constexpr int32_t clientMessageCapacity = 127;
inline constexpr int32_t serverAddressCapacity = 127;
inline constexpr int32_t printerNameCapacity = 63;
inline constexpr int32_t argumentCapacity = 255;
// Only arguments 1 to 63 are looked at; a command line with more is refused.
inline constexpr int32_t lastArgumentLooked = 63;
// Where the printer name starts in "-print=name": the eighth character.
inline constexpr int32_t printerNameStart = 7;
// Dots per millimetre of a preview unless --dpmm= says otherwise.
inline constexpr int32_t defaultDotsPerMm = 8;
// timeoutSeconds when --timeout= is not given: DW_TCP_TIMEOUT decides.
inline constexpr int32_t timeoutNotGiven = -1;

struct ClientOptions {
    ClientOptions();

    uint32_t formatNumber;                     // a LabelFormat; ascii unless an option says
    uint32_t secure;                           // 1: https (-s, or an https:// address)
    uint32_t verbose;                          // 1: banner, request lines, transfer trace
    uint32_t infoWanted;                       // an InfoRequest: help or the version, no run
    uint32_t previewWanted;                    // 1: --preview= or --check given: nothing sent
    uint32_t checkWanted;                      // 1: --check: findings on standard output
    int32_t dotsPerMm;                         // from --dpmm=
    uint32_t dotsGiven;                        // 1: --dpmm= given, which only a preview takes
    int32_t timeoutSeconds;                    // from --timeout=, 0 none; or timeoutNotGiven
    char printerName[printerNameCapacity + 1]; // from -print=; blank otherwise
    char previewFile[argumentCapacity + 1];    // from --preview=; blank otherwise
    int32_t operandCount;                      // arguments that are not options
    int32_t operands[lastArgumentLooked];      // their places on the command line, in order
};
