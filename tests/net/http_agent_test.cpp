/*
 * Checks classifyAgent against a table of User-Agent texts, and against the screen width that
 * Windows CE agents leave behind for the whole process. The first test pins the kind for each row,
 * including letter case, position in the text, empty and null input. The second test is a
 * sequence: each classification reads the width the step before it left, so its steps must stay in
 * this order.
 */
#include "net/http_agent.h"

#include <gtest/gtest.h>

namespace {

// One row: an agent text and the kind classifyAgent must return for it.
struct AgentCase {
    const char* agent;
    AgentKind kind;
};

// Some rows match more than one name, and the expected kind is the earlier one: the Palm row also
// holds "MSIE", and the Firefox row also holds "Chrome".
TEST(ClassifyAgent, TheFirstMatchingRowWins) {
    const AgentCase cases[] = {
        {"Mozilla/5.0 (Windows NT 10.0) AppleWebKit Chrome/120 Safari/537", agentChrome},
        {"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)", agentExplorer},
        {"Microsoft Internet Explorer/4.0b1 (Windows 95)", agentExplorer},
        {"Mozilla/5.0 (PalmOS; Blazer/4.5) MSIE", agentPalm},
        {"Elaine/3.0", agentPalm},
        {"Mozilla/5.0 (X11; Linux) Gecko Firefox/121 Chrome", agentFirefox},
        {"Mozilla/5.0 (Linux; Android 14) Chrome/120 Safari/537", agentAndroid},
        {"Mozilla/5.0 (iPhone; CPU iPhone OS 17) Safari/604", agentIphone},
        {"Mozilla/5.0 (iPad; CPU OS 17) Safari/604", agentSafariIpadOrMac},
        {"Mozilla/5.0 (Macintosh; Intel Mac OS X) Safari/605", agentSafariIpadOrMac},
        {"Mozilla/5.0 (iPod touch) Safari/604", agentSafariIpod},
        {"Mozilla/5.0 (Windows NT 6.1) Safari/534", agentSafariWindows},
        {"Mozilla/5.0 (X11) Safari/534", agentSafari},
        {"TwilioProxy/1.1", agentTwilioProxy},
        {"Opera/9.80 (Windows NT 6.0)", agentOpera},
        {"curl/8.5.0", agentCurl},
        {"SAMSUNG UP.Browser/6.2", agentUpBrowser},
        {"BlackBerry9000/4.6.0", agentBlackBerry},
        {"AvantGo 6.0", agentAvantGo},
        {"Mozilla/3.0 WebTV/1.2", agentWebTv},
        {"dwwww/2.0", agentOwnClient},
        {"dwtcp/0.01 dwtcp/1.0", agentOwnClient},
        {"Korvane client", agentKorvane},
        {"Mozilla/5.0 (compatible)", agentMozilla},
        {"Lynx/2.8.9rel.1 libwww-FM/2.14", agentLynx},
        {"X Mozilla", agentUnknown}, // Mozilla counts only at the start
        {"DWCurses/1.0", agentCurses},
        {"W3C_Validator/1.3", agentMozilla},
        {"CURL/8.5.0", agentUnknown}, // exact case
        {"", agentUnknown},
        {"   ", agentUnknown},
    };
    for (const AgentCase& c : cases) {
        SCOPED_TRACE(c.agent);
        EXPECT_EQ(classifyAgent(c.agent), c.kind);
    }
    // A null agent gives agentUnknown.
    EXPECT_EQ(classifyAgent(nullptr), agentUnknown);
}

// The screen width is process-wide: each step depends on the one before.
TEST(ClassifyAgent, WindowsCeKeepsTheLastScreenWidthGiven) {
    // Has a device word before the "320x240" size.
    const char* const withSize =
        "Mozilla/4.0 (compatible; MSIE 4.01; Windows CE; Smartphone; 320x240)";
    // Holds "320x240" but gets its kind from the width already stored: wide at 923, narrow at 926
    // once 240 is stored.
    const char* const withoutSize = "Mozilla/4.0 (compatible; MSIE 4.01; Windows CE; 320x240)";
    const char* const narrow = "Mozilla/4.0 (compatible; MSIE 4.01; Windows CE; PPC; 240X320)";
    const char* const noNumber = "Mozilla/4.0 (compatible; Windows CE; PPC; unknown)";

    EXPECT_EQ(classifyAgent(withSize), agentWindowsCeWide);
    EXPECT_EQ(agentScreenWidth(), 320);
    EXPECT_EQ(classifyAgent(withoutSize), agentWindowsCeWide); // 320 from before
    EXPECT_EQ(classifyAgent(narrow), agentWindowsCeNarrow);    // "X" in upper case splits too
    EXPECT_EQ(agentScreenWidth(), 240);
    EXPECT_EQ(classifyAgent(withoutSize), agentWindowsCeNarrow);
    EXPECT_EQ(classifyAgent(withSize), agentWindowsCeWide);
    // A text with no size keeps the 320 that the step at 927 stored.
    EXPECT_EQ(classifyAgent(noNumber), agentWindowsCeWide); // no number keeps 320
    EXPECT_EQ(agentScreenWidth(), 320);
    // A bare "Windows CE" with nothing after it still reads the stored 320.
    EXPECT_EQ(classifyAgent("Windows CE"), agentWindowsCeWide); // nothing after the name
}

} // namespace
