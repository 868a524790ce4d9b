#include "file/runtime_table.h"

#include "file/db_file.h"
#include "platform/dynamic_library.h"
#include "support/temp_folder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Exit codes of the fresh-process check, one per broken expectation.
enum FreshFailure {
    freshOk = 0,
    alreadyBound = 1,
    loadedEarly = 2,
    openFailed = 3,
    notTwelveLookups = 4,
    notBound = 5,
    entryMissing = 6,
    lookedUpAgain = 7,
    notLoadedOnce = 8,
};

int checkFreshProcessBindsOnce() {
    TempFolder folder;
    if (dwRuntimeState() != dwRuntimeBinding::unknown) {
        return alreadyBound;
    }
    if (builtinRuntimeLoads() != 0) {
        return loadedEarly; // no file touched yet: nothing loaded
    }
    uint64_t before = entryPointLookups();
    dwDbFileLink file;
    if (!file.Create((folder / "a.txt").c_str(), 1)) {
        return openFailed;
    }
    if (entryPointLookups() != before + 12) {
        return notTwelveLookups;
    }
    if (dwRuntimeState() != dwRuntimeBinding::bound) {
        return notBound;
    }
    if (dwRuntime._access == nullptr || dwRuntime._fstati64 == nullptr ||
        dwRuntime._commit == nullptr) {
        return entryMissing;
    }
    for (int round = 0; round < 3; round++) {
        if (!file.Open((folder / "a.txt").c_str(), 1, 0) ||
            !file.Access((folder / "a.txt").c_str(), 1) ||
            !file.Create((folder / "b.txt").c_str(), 1)) {
            return openFailed;
        }
    }
    if (entryPointLookups() != before + 12) {
        return lookedUpAgain;
    }
    return builtinRuntimeLoads() == 1 ? freshOk : notLoadedOnce;
}

// Runs in a re-started copy of this test program, so the process-wide
// binding starts unknown whatever other tests did before.
TEST(RuntimeTableDeathTest, FirstFileOperationBindsTheTableOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(checkFreshProcessBindsOnce()), ::testing::ExitedWithCode(freshOk), "");
}

TEST(RuntimeTable, LaterBindCallsReturnTheStateWithoutMessages) {
    dwDbFileLink file;
    ASSERT_TRUE(file.Access("/", 0));
    ASSERT_EQ(dwRuntimeState(), dwRuntimeBinding::bound);
    char area[64] = "untouched";
    uint64_t before = entryPointLookups();
    EXPECT_TRUE(dwRuntimeBind(area));
    EXPECT_STREQ(area, "untouched");
    EXPECT_EQ(entryPointLookups(), before);
}

} // namespace
