#include "client.h"
#include "product_texts.h"
#include "tagwcl_version.h"

#include "net/tcp_openssl_library_version.h"

#include "text/bounded_text.h"
#include "text/bytes.h"

#include <cstdio>

namespace {

// Characters of the banner's first line: "--- Tagwire client (...) ----...".
constexpr int32_t bannerCapacity = 71;
// Characters of a comment line, "// " included.
constexpr int32_t commentLineCapacity = 79;

// The usage text, one comment line each; empty entries print as "//".
constexpr const char* usageLines[] = {
    "Purpose: The Tagwire client is used to submit label print",
    "  requests to the Tagwire server. Use from the command line",
    "  or execute from applications to integrate label printing.",
    "",
    "Usage: tagwcl [-epl|-zpl] [-s] [-v] ipAddress \"line1\" \"line2\" ...",
    "       tagwcl [-epl|-zpl] [-s] [-v] ipAddress < inputFile",
    " . The label text can be provided as command line arguments",
    "   or an input file sent through stdin.",
    " . The format of the text defaults to ascii (-ascii). If not ascii,",
    "   indicate by adding the -epl or -zpl option.",
    " . The ipAddress of the Tagwire server can also be a domain name.",
    " . The label text lines should be enclosed in double quotes",
    "   in case they contain spaces. Use \"\" for blank lines.",
    " . Add the -s option to use https instead of http.",
    " . Add the -v verbose option to see more information.",
    "",
    "This utility can also route print jobs to page printers using:",
    "     tagwcl -print=name [-s] [-v] ipAddress < printFile",
    " . Where name is a page printer name that appears in the",
    "   printers.txt configuration file in the Tagwire server",
    "   folder. See the About page to show the list of available",
    "   page printers.",
    " . printFile is the file that contains the print job that is",
    "   properly formatted for the requested printer.",
};
static_assert(sizeof usageLines / sizeof usageLines[0] == 24);

// What --help adds after the usage text: the long options and the manual.
constexpr const char* longOptionLines[] = {
    "",
    "Long options:",
    "  --preview=FILE     draw the label as an SVG picture into FILE",
    "                     (- for standard output) instead of sending it",
    "  --dpmm=N           dots per millimetre of the preview: 8, 12 or 24",
    "  --check            check the label text, send nothing",
    "  --timeout=SECONDS  give up on a server that is silent for SECONDS,",
    "                     while connecting and at each wait for the reply",
    "  --version          the program's and the TLS library's versions",
    "  --                 every later argument is the address or a label line",
    "",
    "See tagwcl(1)",
};

} // namespace

void jtClient::PrintCommentLine(const char* text) {
    char line[commentLineCapacity + 1];
    clearText(line);
    copyText("//", line);
    appendWord(text, line);
    terminateText(line);
    (void)std::printf("%s\n", line);
    // Flushed at once: an interrupt ends the process without flushing.
    (void)std::fflush(stdout);
}

// The blank right after ")" stays; the blanks after it become dashes up to
// the line's capacity.
void jtClient::ShowBanner() {
    if (bannerPending == 0) {
        return;
    }
    bannerPending = 0;
    char line[bannerCapacity + 1];
    clearText(line);
    copyText("---", line);
    appendWord("Tagwire client", line);
    appendWord("(", line);
    appendText(productWebAddress, line);
    appendText(") ", line);
    const int32_t dashesFrom = textLength(line) + 1;
    if (dashesFrom < bannerCapacity) {
        fillBytes(line + dashesFrom, '-', bannerCapacity - dashesFrom);
    }
    PrintCommentLine(line);
    PrintCommentLine(productNotice);
    PrintCommentLine("");
}

void jtClient::ShowUsage() {
    ShowBanner();
    for (const char* line : usageLines) {
        PrintCommentLine(line);
    }
}

void jtClient::ShowHelp() {
    ShowUsage();
    for (const char* line : longOptionLines) {
        PrintCommentLine(line);
    }
}

void jtClient::ShowVersion() {
    (void)std::printf("tagwcl %s\n%s\n", tagwclVersion, tlsLibraryVersion());
    (void)std::fflush(stdout);
}
