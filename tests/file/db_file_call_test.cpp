#include "file/db_file.h"

#include "folder_fixture.h"
#include "text/bounded_text.h"

#include <filesystem>

namespace {

using FileCall = InTempFolder;

TEST_F(FileCall, OpenOrCreateCreatesThenAppends) {
    uint32_t created = 7;
    {
        dwDbFileLink file;
        ASSERT_TRUE(file.OpenOrCreate("log.txt", &created)) << file.Message();
        EXPECT_EQ(created, 1u);
        EXPECT_TRUE(file.IsOpen());
        EXPECT_TRUE(file.WriteString("first"));
    }
    dwDbFileLink file;
    ASSERT_TRUE(file.OpenOrCreate("log.txt", &created));
    EXPECT_EQ(created, 0u);
    EXPECT_EQ(file.Seek(0, nullptr, dwSeekStart), 0);
    EXPECT_TRUE(file.WriteString("+second")) << "append mode: still at the end";
    char buffer[8] = {};
    int32_t count = 0;
    EXPECT_EQ(file.Seek(0, nullptr, dwSeekStart), 0);
    EXPECT_TRUE(file.Read(buffer, 5, &count)) << "open for reading too";
    EXPECT_STREQ(buffer, "first");
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(readWholeFile(folder / "log.txt"), "first+second");
}

TEST_F(FileCall, ExistsProbesWithoutKeepingTheFileOpen) {
    writeWholeFile(folder / "here.txt", "x");
    dwDbFileLink file;
    char area[128];
    clearText(area);
    EXPECT_TRUE(file.Exists("here.txt", area));
    EXPECT_EQ(shownText(area), "file already exists here.txt");
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Exists("here.txt", nullptr));

    clearText(area);
    EXPECT_FALSE(file.Exists("gone.txt", area));
    EXPECT_EQ(shownText(area), "");
    EXPECT_EQ(shownText(file.Message()), "Open failure 2: gone.txt");
}

TEST_F(FileCall, MakeDirAndDelete) {
    dwDbFileLink file;
    EXPECT_TRUE(file.MakeDir("made"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "made"));
    EXPECT_FALSE(file.MakeDir("made"));
    EXPECT_EQ(shownText(file.Message()), "mkdir failure 17, made exists or write protected");
    EXPECT_FALSE(file.MakeDir("  "));
    EXPECT_EQ(shownText(file.Message()), "need dir");

    writeWholeFile(folder / "made/data.d00", "keep");
    writeWholeFile(folder / "made/data.txt", "drop");
    struct Case {
        const char* name;
        bool removed;
        const char* message;
    };
    const Case cases[] = {
        {"made/data.d00", false, "delete not allowed made/data.d00"},
        {"made/absent.txt", false, "Open failure 2: made\\absent.txt"},
        {"made/data.txt", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(file.Delete(c.name), c.removed);
        if (c.message != nullptr) {
            EXPECT_EQ(shownText(file.Message()), c.message);
        }
    }
    EXPECT_TRUE(fileExists(folder / "made/data.d00"));
    EXPECT_FALSE(fileExists(folder / "made/data.txt"));
}

TEST_F(FileCall, CurrentDirIsCutAtSixtyThreeCharacters) {
    std::string deep = "this-folder-name-makes-the-current-folder-longer-than-63-chars";
    std::filesystem::create_directory(folder / deep);
    WorkingFolder inner(folder / deep);
    ASSERT_TRUE(inner.Entered());
    const std::string current = std::filesystem::current_path().string();
    ASSERT_GT(current.size(), 63u);
    dwDbFileLink file;
    char out[128];
    clearText(out);
    EXPECT_TRUE(file.CurrentDir(out));
    EXPECT_EQ(shownText(out), current.substr(0, 63));
}

} // namespace
