/*
 * Tests dwDll's name handling, loading and function lookup, plus the dwMsString text holder,
 * checking the exact text Message reports on each failure.
 */
#include "file/dll.h"

#include "support/shown_text.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(Dll, SetNameAddsTheExtensionOnlyWithoutAnyDotAndUpperCases) {
    struct Case {
        const char* name;
        const char* libraryName;
    };
    // An extension is added only when the trimmed name has no dot at all. Every name is
    // upper-cased, and a trailing dot as in "x." is kept.
    const Case cases[] = {
        {"msvcrt.dll", "MSVCRT.DLL"}, {"foo", "FOO.DLL"}, {"foo  ", "FOO.DLL"},
        {"lib.so.6", "LIB.SO.6"},     {"a.b", "A.B"},     {"x.", "X."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dwDll dll;
        EXPECT_TRUE(dll.SetName(c.name));
        EXPECT_STREQ(dll.LibraryName(), c.libraryName);
    }
    dwDll dll;
    EXPECT_TRUE(dll.SetName("earlier"));
    // A blank name fails and clears the earlier name instead of keeping it.
    EXPECT_FALSE(dll.SetName("   "));
    EXPECT_EQ(shownText(dll.Message()), "need dll name");
    EXPECT_EQ(shownText(dll.LibraryName()), "") << "the old name is gone";
}

TEST(Dll, LoadKeepsTheFirstLibraryAndReportsMissingOnes) {
    dwDll missing;
    EXPECT_FALSE(missing.Load("foo"));
    EXPECT_EQ(shownText(missing.Message()), "dll not found (FOO.DLL)");
    EXPECT_FALSE(missing.IsLoaded());

    dwDll dll;
    ASSERT_TRUE(dll.Load("msvcrt.dll"));
    // Load returns true without loading when a library is already held, so the name stays
    // MSVCRT.DLL.
    EXPECT_TRUE(dll.Load("foo")) << "a loaded library stays";
    EXPECT_STREQ(dll.LibraryName(), "MSVCRT.DLL");
    EXPECT_NE(dll.Function("_read"), nullptr);
}

TEST(Dll, FunctionFailures) {
    dwDll dll;
    EXPECT_EQ(dll.Function("_read"), nullptr);
    EXPECT_EQ(shownText(dll.Message()), "need to load dll");

    ASSERT_TRUE(dll.Load("msvcrt.dll"));
    // A blank function name is refused before any lookup, and the message names the loaded
    // library.
    EXPECT_EQ(dll.Function(" "), nullptr);
    EXPECT_EQ(shownText(dll.Message()), "need dll function name to load from MSVCRT.DLL");
    EXPECT_EQ(dll.Function("_nosuch"), nullptr);
    EXPECT_EQ(shownText(dll.Message()), "dll function not found: _nosuch (MSVCRT.DLL)");
    EXPECT_TRUE(dll.IsLoaded());
    EXPECT_NE(dll.Function("_commit"), nullptr);

    // After Free, lookups fail again as they did before any Load.
    dll.Free();
    EXPECT_FALSE(dll.IsLoaded());
    EXPECT_EQ(dll.Function("_read"), nullptr);
}

TEST(MsString, HandsOutFreshCopies) {
    dwMsString holder("MSVCRT.DLL");
    const char* first = holder.Text();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "MSVCRT.DLL");
    EXPECT_TRUE(holder.Set("other"));
    const char* second = holder.Text();
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second, "other");

    // A null Set fails with "NULL data", and a holder never given text returns null from Text with
    // the same message.
    EXPECT_FALSE(holder.Set(nullptr));
    EXPECT_EQ(shownText(holder.Message()), "NULL data");
    dwMsString empty;
    EXPECT_EQ(empty.Text(), nullptr);
    EXPECT_EQ(shownText(empty.Message()), "NULL data");
}

} // namespace
