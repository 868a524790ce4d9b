/*
 * Tests dwDbFileLink with a write-behind buffer attached. Writes are held until the buffered total
 * reaches the threshold, a seek writes held bytes out first, and destruction writes whatever
 * remains. Also checks that IsLinkOpen follows Create and Close.
 */
#include "file/db_file.h"

#include "folder_fixture.h"
#include "text/buffer_dynamic.h"

namespace {

using FileLink = InTempFolder;

// A file object with a write-behind buffer attached, as the tower's own
// buffered writers attach it.
class BufferedFile : public dwDbFileLink {
  public:
    // Attaches a new dwBufferDynamic so that writes collect there until the threshold is reached.
    explicit BufferedFile(uint32_t threshold) {
        flushThreshold = threshold;
        writeBehind = new dwBufferDynamic;
        pendingWrite = 1;
    }
};

TEST_F(FileLink, WriteBehindBufferHoldsUntilTheThresholdAndCloseWritesTheRest) {
    const std::string path = folder / "held.txt";
    {
        BufferedFile file(8);
        ASSERT_TRUE(file.Create("held.txt", dwCreateKeepOpen));
        EXPECT_TRUE(file.WriteString("abc"));
        EXPECT_EQ(readWholeFile(path), "") << "held";
        // The 3 held bytes plus these 5 make 8, equal to the threshold, so all 8 reach the file.
        EXPECT_TRUE(file.WriteString("defgh"));
        EXPECT_EQ(readWholeFile(path), "abcdefgh") << "threshold reached";
        EXPECT_TRUE(file.WriteString("ij"));
        // A current-position seek of 0 that reports 10 shows the two held bytes "ij" were written
        // before seeking.
        EXPECT_EQ(file.Seek(0, nullptr, dwSeekCurrent), 10) << "seeking writes out first";
        EXPECT_TRUE(file.WriteString("kl"));
        EXPECT_FALSE(file.Write(nullptr, 0));
        EXPECT_EQ(shownText(file.Message()), "dwBufferDynamic Add NULL data 0");
    }
    EXPECT_EQ(readWholeFile(path), "abcdefghijkl") << "the destructor wrote the rest";
}

TEST_F(FileLink, LinkOpenFollowsTheFile) {
    dwDbFileLink file;
    EXPECT_FALSE(file.IsLinkOpen());
    ASSERT_TRUE(file.Create("a.txt", dwCreateKeepOpen));
    EXPECT_TRUE(file.IsLinkOpen());
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsLinkOpen());
}

} // namespace
