/*
 * Tests dwFileEnv, which reads KEY=value lines from an .env file and looks keys up in them,
 * optionally asking the process environment first. dwFileEnvShared keeps one loaded file for the
 * whole process until dwFileEnvDiscard, so the fixture discards it around each test run in a
 * temporary folder.
 */
#include "file/file_env.h"

#include "folder_fixture.h"
#include "text/bounded_text.h"

#include <cstdlib>
#include <optional>

namespace {

// Sets an environment variable for one test and restores the old state.
class ScopedVariable {
  public:
    // Saves any existing value before overwriting it, so the destructor can restore it or, when
    // there was none, unset the variable.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        setenv(name, value, 1);
    }
    ~ScopedVariable() {
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

  private:
    std::string name_;
    std::optional<std::string> old_;
};

class FileEnv : public InTempFolder {
  protected:
    void SetUp() override {
        InTempFolder::SetUp();
        // Discarding before and after keeps one test's shared configuration from leaking into the
        // next.
        dwFileEnvDiscard();
    }
    void TearDown() override {
        dwFileEnvDiscard();
        InTempFolder::TearDown();
    }

    // Loads text as "dw.env" and looks key up (environment not asked).
    std::string Lookup(const std::string& text, const char* key, bool* found) {
        writeWholeFile(folder / "dw.env", text);
        dwFileEnv env;
        if (!env.Load("dw.env", nullptr)) {
            *found = false;
            return "load failed: " + shownText(env.Message());
        }
        char out[256];
        clearText(out);
        *found = env.Find(key, out, 0);
        // Returning either the value or the message lets one string comparison check both
        // outcomes.
        return *found ? shownText(out) : shownText(env.Message());
    }
};

TEST_F(FileEnv, EntryLinesAndComments) {
    const std::string notFound = "env DW_TCP_LOG not found in dw.env";
    const std::string longValue(300, 'v');
    struct Case {
        const char* name;
        std::string text;
        bool found;
        std::string result;
    };
    // The grammar these cases pin down: leading blanks and tabs are skipped, and an optional "set
    // " prefix takes exactly one blank. The key matches in any case and must be followed at once
    // by "=", and the value keeps its leading blanks. Lines end at CR, LF or form feed, and lines
    // starting with #, ; or // are comments. The first match wins and a NUL ends the text. A line
    // is read to 255 characters, so after the 11 characters of "DW_TCP_LOG=" only 244 of the 300
    // v's remain.
    const Case cases[] = {
        {"plain entry", "DW_TCP_LOG=both", true, "both"},
        {"set prefix, key in lower case", "set dw_tcp_log=Both", true, "Both"},
        {"set prefix in capitals", "SET DW_TCP_LOG=send", true, "send"},
        {"leading blanks and tabs", "  \t DW_TCP_LOG=rcve", true, "rcve"},
        {"value keeps its leading blanks", "DW_TCP_LOG=  x", true, "  x"},
        {"first entry wins", "DW_TCP_LOG=rcve\nDW_TCP_LOG=send\n", true, "rcve"},
        {"CR LF line ends", "A=1\r\nDW_TCP_LOG=send\r\nB=2\r\n", true, "send"},
        {"CR and form feed line ends", "A=1\rDW_TCP_LOG=x\fB=2", true, "x"},
        {"hash comment after blanks", "   # DW_TCP_LOG=both", false, notFound},
        {"semicolon comment", "\t;DW_TCP_LOG=both", false, notFound},
        {"slashes comment", "//DW_TCP_LOG=both", false, notFound},
        {"blank before the equals sign", "DW_TCP_LOG =both", false, notFound},
        {"other text before the key", "xDW_TCP_LOG=both", false, notFound},
        {"two blanks after set", "set  DW_TCP_LOG=both", false, notFound},
        {"section line", "[DW_TCP_LOG=both]", false, notFound},
        {"a NUL ends the text", std::string("A=1\n\0DW_TCP_LOG=both", 20), false, notFound},
        {"only 255 characters of a line", "DW_TCP_LOG=" + longValue, true,
         longValue.substr(0, 244)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting found at the opposite of the expected value makes the check fail if Lookup
        // never sets it.
        bool found = !c.found;
        EXPECT_EQ(Lookup(c.text, "DW_TCP_LOG", &found), c.result);
        EXPECT_EQ(found, c.found);
    }
}

TEST_F(FileEnv, ShortValuesReachTheCallerBlankPadded) {
    writeWholeFile(folder / "dw.env", "DW_TCP_LOG=bo\r\n");
    dwFileEnv env;
    ASSERT_TRUE(env.Load("dw.env", nullptr));
    // The test expects "bo" followed by two blanks, filling the four characters before the area's
    // last byte.
    char mode[5];
    clearText(mode);
    ASSERT_TRUE(env.Find("DW_TCP_LOG", mode, 0));
    EXPECT_STREQ(mode, "bo  ");
}

TEST_F(FileEnv, SizeLimit) {
    struct Case {
        size_t size;
        bool loads;
    };
    // 32764 is the largest size that loads. The held copy is three bytes longer, so 32764 gives a
    // HeldSize of 32767.
    for (const Case c : {Case{32764, true}, Case{32765, false}, Case{40000, false}}) {
        SCOPED_TRACE(c.size);
        std::string text = "DW_TCP_LOG=send\n";
        text.resize(c.size, ' ');
        writeWholeFile(folder / "dw.env", text);
        dwFileEnv env;
        EXPECT_EQ(env.Load("dw.env", nullptr), c.loads);
        if (c.loads) {
            EXPECT_EQ(env.HeldSize(), c.size + 3);
        } else {
            EXPECT_EQ(shownText(env.Message()), "env data is too big");
            EXPECT_FALSE(env.IsHeld());
        }
    }
}

TEST_F(FileEnv, MissingOrEmptyFileMeansNoSettings) {
    ScopedVariable variable("DW_TCP_LOG", "both");
    char area[64];
    clearText(area);
    EXPECT_EQ(dwFileEnvShared(area, nullptr), nullptr);
    EXPECT_EQ(shownText(area), "Open failure 2: dw.env");
    EXPECT_EQ(dwFileEnvShared(nullptr, nullptr), nullptr) << "silent without an area";

    writeWholeFile(folder / "dw.env", "");
    clearText(area);
    EXPECT_EQ(dwFileEnvShared(area, ""), nullptr);
    EXPECT_EQ(shownText(area), "no data in dw.env");

    dwFileEnv env;
    uint32_t missing = 7;
    EXPECT_FALSE(env.Load("absent", &missing));
    // The flag argument is set to 1 when the file cannot be opened, and ".env" is added to the
    // name.
    EXPECT_EQ(missing, 1u);
    EXPECT_EQ(shownText(env.Message()), "Open failure 2: absent.env");
    EXPECT_FALSE(env.Load(" ", &missing));
    EXPECT_EQ(shownText(env.Message()), "need file name");
    char out[16];
    clearText(out);
    // With nothing loaded, Find fails even though the variable is set, so the environment is asked
    // only once a file has loaded, and out stays empty.
    EXPECT_FALSE(env.Find("DW_TCP_LOG", out, 1)) << "nothing loaded: no environment either";
    EXPECT_EQ(shownText(env.Message()), "no data in absent.env");
    EXPECT_EQ(shownText(out), "");

    writeWholeFile(folder / "dw.env", "OTHER=1\n");
    dwFileEnv* shared = dwFileEnvShared(nullptr, nullptr);
    // A failed shared load is not kept, so a later call loads the file now present, and the call
    // after that returns the same object.
    ASSERT_NE(shared, nullptr) << "a failed load is tried again";
    EXPECT_EQ(dwFileEnvShared(nullptr, nullptr), shared);
    EXPECT_FALSE(shared->Find(" ", out, 1));
    EXPECT_EQ(shownText(shared->Message()), "need name to find in dw.env");
}

TEST_F(FileEnv, EnvironmentTakesPrecedenceOnceTheFileIsLoaded) {
    ScopedVariable variable("DW_TRUST_CA", "/from/environment.pem");
    writeWholeFile(folder / "dw.env", "DW_TRUST_CA=/from/file.pem\r\n");
    dwFileEnv* env = dwFileEnvShared(nullptr, nullptr);
    ASSERT_NE(env, nullptr);
    char out[128];
    clearText(out);
    // A last argument of 1 asks the environment before the file; 0 reads the file only.
    ASSERT_TRUE(env->Find("DW_TRUST_CA", out, 1));
    EXPECT_EQ(shownText(out), "/from/environment.pem");
    ASSERT_TRUE(env->Find("DW_TRUST_CA", out, 0));
    EXPECT_EQ(shownText(out), "/from/file.pem");
    ASSERT_TRUE(env->Find("dw_trust_ca", out, 1)) << "the file matches any case";
#ifdef _WIN32
    // Windows' environment names match in any case too, so it comes first.
    EXPECT_EQ(shownText(out), "/from/environment.pem");
#else
    // Here environment names match case exactly, so the lower-case key misses the variable and the
    // file's entry is returned.
    EXPECT_EQ(shownText(out), "/from/file.pem");
#endif

    dwFileEnvDiscard();
    writeWholeFile(folder / "dw.env", "OTHER=1\r\n");
    env = dwFileEnvShared(nullptr, nullptr);
    ASSERT_NE(env, nullptr);
    ASSERT_TRUE(env->Find("DW_TRUST_CA", out, 1)) << "no entry of its own";
    EXPECT_EQ(shownText(out), "/from/environment.pem");
}

TEST_F(FileEnv, SharedConfigurationIsReadOnce) {
    writeWholeFile(folder / "dw.env", "DW_TCP_LOG=send\n");
    dwFileEnv* env = dwFileEnvShared(nullptr, nullptr);
    ASSERT_NE(env, nullptr);
    writeWholeFile(folder / "dw.env", "DW_TCP_LOG=rcve\n");
    char out[8];
    clearText(out);
    // The shared instance keeps the text read on first use until dwFileEnvDiscard forces a
    // re-read.
    ASSERT_TRUE(dwFileEnvShared(nullptr, nullptr)->Find("DW_TCP_LOG", out, 0));
    EXPECT_EQ(shownText(out), "send") << "later changes are not seen";
    dwFileEnvDiscard();
    ASSERT_TRUE(dwFileEnvShared(nullptr, nullptr)->Find("DW_TCP_LOG", out, 0));
    EXPECT_EQ(shownText(out), "rcve");

    dwFileEnvDiscard();
    writeWholeFile(folder / "other.env", "KEY=v\n");
    env = dwFileEnvShared(nullptr, "other");
    ASSERT_NE(env, nullptr);
    EXPECT_STREQ(env->FileName(), "other.env");
}

TEST_F(FileEnv, FileNameExtensionRule) {
    struct Case {
        const char* name;
        const char* fileName;
    };
    // A name with no dot, apart from a leading one or one in a folder part, gets ".env", and a
    // trailing dot becomes ".env". A single ".cfg" extension is replaced, while ".txt" and a name
    // with two dots stay as given.
    const Case cases[] = {
        {"dw.env", "dw.env"},           {"dw", "dw.env"},
        {"set.cfg", "set.env"},         {"notes.txt", "notes.txt"},
        {"NOTES.TXT", "NOTES.TXT"},     {"my.app.cfg", "my.app.cfg"},
        {".txt", ".txt.env"},           {".profile", ".profile.env"},
        {"conf.d/dw", "conf.d/dw.env"}, {"a.", "a.env"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dwFileEnv env;
        env.SetFileName(c.name);
        EXPECT_STREQ(env.FileName(), c.fileName);
    }
}

TEST_F(FileEnv, SetDataRules) {
    dwFileEnv env;
    EXPECT_FALSE(env.SetData(nullptr, 5, dwFileEnvAddLineEnd));
    EXPECT_EQ(shownText(env.Message()), "need file env data");
    EXPECT_FALSE(env.SetData("abc", 0, dwFileEnvAddLineEnd));
    EXPECT_EQ(shownText(env.Message()), "need file env data");
    // With dwFileEnvAsGiven the five bytes are held with one more, giving 6, and Find returns the
    // value without its trailing blanks.
    ASSERT_TRUE(env.SetData("K=v  ", 5, dwFileEnvAsGiven));
    EXPECT_EQ(env.HeldSize(), 6u);
    char out[8];
    clearText(out);
    ASSERT_TRUE(env.Find("K", out, 0));
    EXPECT_EQ(shownText(out), "v");
    int32_t cursor = 0;
    char line[256];
    clearText(line);
    EXPECT_TRUE(env.NextLine(cursor, line));
    // The cursor has moved past the only line, and the trailing bytes do not count as another.
    EXPECT_FALSE(env.NextLine(cursor, line)) << "only padding after the line";
}

} // namespace
