#include "file/runtime_table.h"

#include "file/db_file.h"
#include "platform/dynamic_library.h"
#include "support/shown_text.h"
#include "support/temp_folder.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#ifdef _WIN32
// The run-time's headers rename these two functions by macro; the table's
// members keep the classic names.
#undef _fstat
#undef _fstati64
#endif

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
    if (!file.Create((folder / "a.txt").c_str(), dwCreateThenClose)) {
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
        if (!file.Open((folder / "a.txt").c_str(), dwOpenReadOnly, dwOpenAtPosition) ||
            !file.Access((folder / "a.txt").c_str(), dwAccessReadable) ||
            !file.Create((folder / "b.txt").c_str(), dwCreateThenClose)) {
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

// Keeps the first broken expectation of a fresh-process check. The exit code
// is 0 when all held, else 1 with that expectation on standard error, where
// the death test shows it.
class FreshChecks {
  public:
    void Expect(bool held, const char* what) {
        if (!held && broken_ == nullptr) {
            broken_ = what;
        }
    }
    int ExitCode() const {
        if (broken_ == nullptr) {
            return 0;
        }
        std::fprintf(stderr, "broken: %s\n", broken_);
        return 1;
    }

  private:
    const char* broken_ = nullptr; // not owned: a literal
};

// How many entries are set, counted from the first one, or -1 when an entry
// is set after a null one.
int boundEntries() {
    const bool set[] = {
        dwRuntime._access != nullptr,        dwRuntime._sopen != nullptr,
        dwRuntime._close != nullptr,         dwRuntime._locking != nullptr,
        dwRuntime._read != nullptr,          dwRuntime._write != nullptr,
        dwRuntime._lseek != nullptr,         dwRuntime._lseeki64 != nullptr,
        dwRuntime._fstat != nullptr,         dwRuntime._fstati64 != nullptr,
        dwRuntime._filelengthi64 != nullptr, dwRuntime._commit != nullptr,
    };
    int count = 0;
    while (count < 12 && set[count]) {
        count++;
    }
    for (int at = count; at < 12; at++) {
        if (set[at]) {
            return -1;
        }
    }
    return count;
}

// Writes, reads back and measures a file after a failed binding.
void checkFileWorkAfterFailedBinding(const TempFolder& folder, FreshChecks& checks) {
    dwDbFileLink file;
    checks.Expect(file.Create((folder / "later.txt").c_str(), dwCreateKeepOpen),
                  "a later Create works");
    checks.Expect(file.WriteString("0123456789"), "Write works");
    checks.Expect(file.Seek(4, nullptr, dwSeekStart) == 4, "Seek works");
    char got[4] = {};
    int32_t count = 0;
    checks.Expect(file.Read(got, 3, &count) && count == 3 && std::string(got) == "456",
                  "Read works");
    checks.Expect(file.StatField(dwStatSize) == 10, "StatField works");
    checks.Expect(file.Close(), "Close works");
    checks.Expect(readWholeFile(folder / "later.txt") == "0123456789", "the data is on disk");
}

int checkFreshProcessWithoutTheLibrary() {
    FreshChecks checks;
    TempFolder folder;
    writeWholeFile(folder / "a.txt", "abc");
    offerBuiltinRuntime(false, 12);
    dwDbFileLink file;
    checks.Expect(!file.Open((folder / "a.txt").c_str(), dwOpenReadOnly, dwOpenAtPosition),
                  "the first Open fails");
    checks.Expect(shownText(file.Message()) == "dll not found (MSVCRT.DLL)", "the loader's text");
    checks.Expect(!file.IsOpen(), "nothing open");
    checks.Expect(dwRuntimeState() == dwRuntimeBinding::failed, "state failed");
    checks.Expect(boundEntries() == 0, "no entry set");

    char area[64] = "untouched";
    checks.Expect(!dwRuntimeBind(area) && std::string(area) == "untouched",
                  "no second attempt and no message");
    checks.Expect(file.Open((folder / "a.txt").c_str(), dwOpenReadOnly, dwOpenAtPosition),
                  "a later Open works");
    checks.Expect(file.Access((folder / "a.txt").c_str(), dwAccessReadable), "Access works");
    checkFileWorkAfterFailedBinding(folder, checks);
    checks.Expect(builtinRuntimeLoads() == 0 && entryPointLookups() == 0, "nothing loaded");
    return checks.ExitCode();
}

int checkFreshProcessWithAMissingEntry() {
    FreshChecks checks;
    TempFolder folder;
    offerBuiltinRuntime(true, 5); // "_write" is the sixth
    dwDbFileLink file;
    checks.Expect(!file.Create((folder / "a.txt").c_str(), dwCreateKeepOpen),
                  "the first Create fails");
    checks.Expect(shownText(file.Message()) == "dll function not found: _write (MSVCRT.DLL)",
                  "the loader's text");
    checks.Expect(!fileExists(folder / "a.txt"), "nothing created");
    checks.Expect(dwRuntimeState() == dwRuntimeBinding::failed, "state failed");
    checks.Expect(boundEntries() == 5, "the entries before the missing one stay");
    uint64_t lookups = entryPointLookups();

    checkFileWorkAfterFailedBinding(folder, checks);
    checks.Expect(file.Open((folder / "later.txt").c_str(), dwOpenReadWrite, dwOpenAtPosition),
                  "Open works");
    checks.Expect(file.Length64() == -1 && shownText(file.Message()) == "file size64 not available",
                  "Length64 has no replacement");
    checks.Expect(entryPointLookups() == lookups, "nothing looked up again");
    return checks.ExitCode();
}

// The loader cannot fail with the built-in module unless a test tells it to;
// each of these runs in a re-started copy of this test program.
TEST(RuntimeTableDeathTest, WithoutTheLibraryFileOperationsUseThePlatformFunctions) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(checkFreshProcessWithoutTheLibrary()), ::testing::ExitedWithCode(0), "");
}

TEST(RuntimeTableDeathTest, AMissingEntryStopsTheBindingAndTheRestFallBack) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(checkFreshProcessWithAMissingEntry()), ::testing::ExitedWithCode(0), "");
}

TEST(RuntimeTable, LaterBindCallsReturnTheStateWithoutMessages) {
    dwDbFileLink file;
    ASSERT_TRUE(file.Access("/", dwAccessExists));
    ASSERT_EQ(dwRuntimeState(), dwRuntimeBinding::bound);
    char area[64] = "untouched";
    uint64_t before = entryPointLookups();
    EXPECT_TRUE(dwRuntimeBind(area));
    EXPECT_STREQ(area, "untouched");
    EXPECT_EQ(entryPointLookups(), before);
}

} // namespace
