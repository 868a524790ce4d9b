#pragma once
// Naming the client software from a User-Agent value.
//
// The rows of the agent table are tried in order and the first match wins;
// texts compare with exact case. "Mozilla/5.0 (Windows NT 10.0) AppleWebKit
// Chrome/120 Safari/537" is agentChrome: Chrome comes before Safari and
// Mozilla.
//
// A "Windows CE" agent may carry its screen size after a ";":
// "... Windows CE; Smartphone; 320x240)" sets the process-wide screen width
// to 320 and is agentWindowsCeWide (wider than 240). Without a size the
// width of an earlier call decides; it starts at 240.

#include <cstdint>

// Browser kinds; the numbers are those other programs store and compare.
enum AgentKind : int32_t {
    agentUnknown = 0,          // no row matched, or a blank value
    agentExplorer = 2,         // "MSIE", "Microsoft Internet Explorer"
    agentPalm = 3,             // "Elaine", "Blazer"
    agentUpBrowser = 4,        // "UP.Browser"
    agentWebTv = 6,            // "WebTV"
    agentOwnClient = 7,        // "dwwww", "dwtcp": this library's clients
    agentKorvane = 8,          // "Korvane"
    agentWindowsCeWide = 9,    // "Windows CE", screen wider than 240
    agentWindowsCeNarrow = 10, // "Windows CE", screen of 240 or less
    agentAvantGo = 11,         // "AvantGo"
    agentBlackBerry = 13,      // "BlackBerry"
    agentLynx = 14,            // "Lynx"
    agentCurses = 15,          // "DWCurses"
    agentFirefox = 17,         // "Firefox"
    agentOpera = 18,           // "Opera"
    agentMozilla = 19,         // begins with "Mozilla"; also "W3C_Validator"
    agentCurl = 20,            // "curl"
    agentAndroid = 21,         // "Android"
    agentChrome = 22,          // "Chrome"
    agentIphone = 23,          // "iPhone"
    agentSafariIpadOrMac = 24, // "Safari" with "iPad" or "Macintosh"
    agentSafariIpod = 25,      // "Safari" with "iPod"
    agentSafari = 26,          // "Safari" otherwise
    agentSafariWindows = 27,   // "Safari" with "Windows"
    agentTwilioProxy = 28,     // "TwilioProxy"
};

// The kind of the user agent (null or blank: agentUnknown). May change the
// process-wide screen width (see above).
AgentKind classifyAgent(const char* userAgent);

// The process-wide screen width of the last "Windows CE" agent that gave
// one; 240 until then.
int32_t agentScreenWidth();
