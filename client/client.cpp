#include "client.h"

#include "console/console_support.h"
#include "console/interrupt.h"
#include "text/bounded_text.h"
#include "text/heap_block.h"
#include "text/peer_text.h"
#include "text/text_shaping.h"

ClientOptions::ClientOptions()
    : formatNumber(formatAscii), secure(0), verbose(0), infoWanted(infoNone), previewWanted(0),
      checkWanted(0), dotsPerMm(defaultDotsPerMm), dotsGiven(0), timeoutSeconds(timeoutNotGiven),
      operandCount(0), operands{} {
    clearText(printerName);
    clearText(previewFile);
}

jtClient::jtClient() : bannerPending(1), usageWanted(0), urlBase(nullptr), urlData(nullptr) {
    setInterruptFarewell(ShowFailureLine);
    clearText(message);
    clearText(serverAddress);
}

jtClient::~jtClient() {
    setInterruptFarewell(nullptr);
    ReleaseUrls();
}

void jtClient::ReleaseUrls() {
    releaseBlock(urlData);
    urlData = nullptr;
    releaseBlock(urlBase);
    urlBase = nullptr;
}

// Help and the version are answers in themselves: shown, and the run
// succeeds without a result line. A preview shows its own result.
bool jtClient::Run() {
    bool ok = ReadCommandLine();
    if (ok && options.infoWanted == infoHelp) {
        ShowHelp();
        return true;
    }
    if (ok && options.infoWanted == infoVersion) {
        ShowVersion();
        return true;
    }
    if (ok && options.previewWanted != 0) {
        return RunPreview();
    }
    ok = ok && PrepareRequest();
    if (ok) {
        ReviewSettings();
        ok = Submit();
    }
    if (usageWanted != 0) {
        ShowUsage();
    }
    if (!ok) {
        ShowFailure();
    }
    return ok;
}

bool jtClient::Prepare() {
    return ReadCommandLine() && options.infoWanted == infoNone && options.previewWanted == 0 &&
           PrepareRequest();
}

// A server text that already starts with "0" gets no second one; a blank
// message gives the line "0". The reason may hold a peer's bytes: control
// characters show as "?".
void jtClient::ShowFailure() const {
    ShowFailureLine(message);
}

void jtClient::ShowFailureLine(const char* reason) {
    char line[clientMessageCapacity + 1];
    clearText(line);
    if (reason[0] != '0') {
        copyText("0", line);
    }
    appendText(reason, line);
    terminateText(line);
    makePeerTextShowable(line);
    dwConsoleSupport console;
    console.PrintInColour(line, colourRed, lineSingle, backgroundBlack);
}
