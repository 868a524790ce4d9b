#include "client.h"

#include "console/console_support.h"
#include "console/interrupt.h"
#include "text/bounded_text.h"
#include "text/heap_block.h"
#include "text/peer_text.h"
#include "text/text_shaping.h"

jtClient::jtClient()
    : bannerPending(1), usageWanted(0), secure(0), verbose(0), infoWanted(infoNone),
      urlBase(nullptr), urlData(nullptr), formatNumber(formatAscii), dotsPerMm(8), checkWanted(0) {
    setInterruptFarewell(ShowFailureLine);
    clearText(message);
    clearText(serverAddress);
    clearText(printerName);
    clearText(previewFile);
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
// succeeds without a result line.
bool jtClient::Run() {
    if (previewAsked()) {
        return RunPreview();
    }
    bool ok = Prepare();
    if (infoWanted == infoHelp) {
        ShowUsage();
        return true;
    }
    if (infoWanted == infoVersion) {
        ShowVersion();
        return true;
    }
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
