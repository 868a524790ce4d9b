#include "net/http_agent.h"

#include "text/bounded_text.h"
#include "text/char_class.h"
#include "text/numbers.h"
#include "text/text_search.h"
#include "text/text_shaping.h"

namespace {

// How a row's text is matched, and whether its kind needs a further look.
enum class AgentMatch {
    contains,   // the text anywhere in the value
    beginsWith, // the text at the start of the value
    windowsCe,  // contains; the kind depends on the screen width
    safari,     // contains; the kind depends on the device named
};

struct AgentRow {
    const char* text;
    AgentMatch match;
    AgentKind kind; // for windowsCe and safari rows decided by a further look
};

// Tried in order; the first match wins.
const AgentRow agentTable[] = {
    /*  1 */ {"Windows CE", AgentMatch::windowsCe, agentWindowsCeNarrow},
    /*  2 */ {"Elaine", AgentMatch::contains, agentPalm},
    /*  3 */ {"Blazer", AgentMatch::contains, agentPalm},
    /*  4 */ {"MSIE", AgentMatch::contains, agentExplorer},
    /*  5 */ {"Microsoft Internet Explorer", AgentMatch::contains, agentExplorer},
    /*  6 */ {"Firefox", AgentMatch::contains, agentFirefox},
    /*  7 */ {"Android", AgentMatch::contains, agentAndroid},
    /*  8 */ {"iPhone", AgentMatch::contains, agentIphone},
    /*  9 */ {"Chrome", AgentMatch::contains, agentChrome},
    /* 10 */ {"Safari", AgentMatch::safari, agentSafari},
    /* 11 */ {"TwilioProxy", AgentMatch::contains, agentTwilioProxy},
    /* 12 */ {"Opera", AgentMatch::contains, agentOpera},
    /* 13 */ {"curl", AgentMatch::contains, agentCurl},
    /* 14 */ {"UP.Browser", AgentMatch::contains, agentUpBrowser},
    /* 15 */ {"BlackBerry", AgentMatch::contains, agentBlackBerry},
    /* 16 */ {"AvantGo", AgentMatch::contains, agentAvantGo},
    /* 17 */ {"WebTV", AgentMatch::contains, agentWebTv},
    /* 18 */ {"dwwww", AgentMatch::contains, agentOwnClient},
    /* 19 */ {"dwtcp", AgentMatch::contains, agentOwnClient},
    /* 20 */ {"Korvane", AgentMatch::contains, agentKorvane},
    /* 21 */ {"Mozilla", AgentMatch::beginsWith, agentMozilla},
    /* 22 */ {"Lynx", AgentMatch::contains, agentLynx},
    /* 23 */ {"DWCurses", AgentMatch::contains, agentCurses},
    /* 24 */ {"W3C_Validator", AgentMatch::contains, agentMozilla},
};

// A screen this wide or narrower counts as narrow.
constexpr int32_t narrowScreenWidth = 240;
// Characters of the size text after the ";".
constexpr int32_t screenSizeCapacity = 15;

// Process-wide: the width the last "Windows CE" agent with a size gave.
int32_t screenWidth = narrowScreenWidth;

bool contains(const char* text, const char* needle) {
    return findText(needle, text, true) >= 0;
}

// After "Windows CE" and one more character, the text after the first ";"
// (15 characters at most), ")" read as blanks and trimmed, up to its first
// "x" in either case: "; Smartphone; 320x240)" gives 320. A non-zero
// number becomes the screen width.
void readScreenWidth(const char* afterName) {
    const char* rest = *afterName == '\0' ? afterName : afterName + 1;
    const int32_t semicolon = findText(";", rest, true);
    if (semicolon < 0) {
        return;
    }
    char size[screenSizeCapacity + 1];
    clearText(size);
    copyText(rest + semicolon + 1, size);
    replaceChar(')', ' ', size);
    trimText(size);
    const int32_t cross = findText("x", size, false);
    if (cross >= 0) {
        size[cross] = '\0';
    }
    const int32_t width = parseLong(size);
    if (width != 0) {
        screenWidth = width;
    }
}

AgentKind windowsCeKind(const char* userAgent, int32_t position) {
    readScreenWidth(userAgent + position + rawLength("Windows CE"));
    return screenWidth > narrowScreenWidth ? agentWindowsCeWide : agentWindowsCeNarrow;
}

AgentKind safariKind(const char* userAgent) {
    if (contains(userAgent, "iPhone")) {
        return agentIphone;
    }
    if (contains(userAgent, "iPad") || contains(userAgent, "Macintosh")) {
        return agentSafariIpadOrMac;
    }
    if (contains(userAgent, "iPod")) {
        return agentSafariIpod;
    }
    if (contains(userAgent, "Windows")) {
        return agentSafariWindows;
    }
    return agentSafari;
}

} // namespace

AgentKind classifyAgent(const char* userAgent) {
    if (isBlank(userAgent)) {
        return agentUnknown;
    }
    for (const AgentRow& row : agentTable) {
        const int32_t position = findText(row.text, userAgent, true);
        if (position < 0 || (row.match == AgentMatch::beginsWith && position != 0)) {
            continue;
        }
        if (row.match == AgentMatch::windowsCe) {
            return windowsCeKind(userAgent, position);
        }
        if (row.match == AgentMatch::safari) {
            return safariKind(userAgent);
        }
        return row.kind;
    }
    return agentUnknown;
}

int32_t agentScreenWidth() {
    return screenWidth;
}
