/*
 * Tests the address text functions. parseDottedDecimal takes only four decimal parts.
 * looksNumericIpv4 flags any text a classic resolver would read as a number. parseIpv6Text reads
 * IPv6 text into sixteen bytes, which formatAddress prints in one compressed lower-case form.
 * Where inet_pton exists, it checks the bytes.
 */
#include "platform/network_address.h"

#include <gtest/gtest.h>
#include <string>
#ifndef _WIN32
#include <arpa/inet.h>
#endif

namespace {

// Formats into a buffer of addressTextSize, the capacity formatAddress writes into, and returns it
// as a string.
std::string shown(const NetworkAddress& address) {
    char text[addressTextSize];
    formatAddress(address, text);
    return text;
}

TEST(NetworkAddress, DottedDecimalIsReadWholeAndAsDecimal) {
    struct Row {
        const char* text;
        const char* address; // null: not plain dotted decimal
    };
    // A valid text has exactly four parts, each from 0 to 255, and nothing after the last one. So
    // "256" and a trailing space or dot are refused, as is a short form like "127.1".
    const Row rows[] = {
        {"127.0.0.1", "127.0.0.1"},
        {"127.000.000.010", "127.0.0.10"}, // never octal
        {"127.000.000.0001", "127.0.0.1"}, // longer than 15 characters, read whole
        {"010.001.000.255", "10.1.0.255"},
        {"255.255.255.255", "255.255.255.255"},
        {"256.0.0.1", nullptr},
        {"127.1", nullptr},
        {"0x7f.0.0.1", nullptr},
        {"1.2.3.4.5", nullptr},
        {"1.2.3.", nullptr},
        {"1.2.3.4 ", nullptr},
        {"", nullptr},
        {"localhost", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        NetworkAddress address{};
        // The result must match whether the row expects an address; the assertion stops at the
        // first row that disagrees.
        ASSERT_EQ(parseDottedDecimal(row.text, &address), row.address != nullptr);
        if (row.address != nullptr) {
            EXPECT_EQ(address.family, AddressFamily::ipv4);
            EXPECT_EQ(shown(address), row.address);
        }
    }
}

// The forms a classic resolver reads as a number, which a name can never be.
TEST(NetworkAddress, NumericIpv4FormsAreRecognised) {
    const char* numeric[] = {"127.1",   "0x7f.0.0.1", "2130706433", "0177.0.0.1",
                             "1.2.3.4", "256.1.1.1",  "0X7F.1"};
    // A text that starts with digits but holds a letter or too many parts, such as "1e100.net" or
    // "1.2.3.4.5", is a name.
    const char* names[] = {"localhost", "1e100.net", "3com", "1.2.3.4.5", "1.2.3.x", "", "a.1"};
    for (const char* text : numeric) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(looksNumericIpv4(text));
    }
    for (const char* text : names) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(looksNumericIpv4(text));
    }
}

TEST(NetworkAddress, Ipv6TextsAndTheirOneForm) {
    struct Row {
        const char* text;
        const char* address; // null: refused
    };
    const Row rows[] = {
        {"::1", "::1"},
        {"0:0::1", "::1"},
        {"0:0:0:0:0:0:0:1", "::1"},
        {"::", "::"},
        {"2001:DB8:0:0:1:0:0:1", "2001:db8::1:0:0:1"},    // the first of two equal runs
        {"2001:db8:0:1:1:1:1:1", "2001:db8:0:1:1:1:1:1"}, // a single zero group stays
        {"fe80::0001:02", "fe80::1:2"},
        {"1::", "1::"},
        {"::ffff:192.0.2.7", "::ffff:c000:207"},
        {"1:2:3:4:5:6:7::", "1:2:3:4:5:6:7:0"},
        {"1:2:3:4:5:6:7:8:9", nullptr},
        {"1:2:3:4:5:6:7", nullptr},
        {"1::2::3", nullptr},
        {":::", nullptr},
        {"12345::", nullptr},
        {"::g", nullptr},
        {"1:2", nullptr},
        {":1", nullptr},
        {"1:", nullptr},
        {"::1%eth0", nullptr}, // a zone is not part of the text
        {"[::1]", nullptr},
        {"", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        NetworkAddress address{};
        // Refused texts skip the byte checks; accepted ones must carry the ipv6 family.
        ASSERT_EQ(parseIpv6Text(row.text, &address), row.address != nullptr);
        if (row.address == nullptr) {
            continue;
        }
        EXPECT_EQ(address.family, AddressFamily::ipv6);
        EXPECT_EQ(shown(address), row.address);
#ifndef _WIN32
        // The system's own parser reads the same sixteen bytes.
        unsigned char bytes[16];
        // inet_pton returns 1 on success; every accepted text must also be valid to the system
        // parser.
        ASSERT_EQ(inet_pton(AF_INET6, row.text, bytes), 1);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 16),
                  std::string(reinterpret_cast<char*>(address.bytes), 16));
#endif
    }
}

} // namespace
