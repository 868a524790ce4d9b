#include "text/bounded_text.h"
#include "text/message.h"
#include "text/vocabulary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Vocabulary, TablesHaveTheirSizesAndEndMarkers) {
    EXPECT_EQ(wordTable[wordCount], nullptr);
    EXPECT_EQ(phraseTable[phraseCount], nullptr);
    for (int i = 0; i < wordCount; ++i) {
        EXPECT_NE(wordTable[i], nullptr) << i;
    }
    EXPECT_STREQ(word(wordAccess), "access");
    EXPECT_STREQ(word(wordYour), "your");
    EXPECT_STREQ(word(menuAbout), "&About");
    EXPECT_STREQ(word(menuYesAgain), "Yes");
    EXPECT_STREQ(phrase(phraseHer), "her");
    EXPECT_STREQ(punctuation(punctAt), "@");
    EXPECT_STREQ(punctuation(pairsLineEndsToBlanks), "\n \r ");
    EXPECT_STREQ(punctuation(punctIng), "ing");
}

// Entries that a swap of neighbouring rows would exchange without changing
// any position or name: the texts must stay at these places.
TEST(Vocabulary, NearDuplicatesKeepTheirPlaces) {
    struct Case {
        WordPosition position;
        int32_t expectedPosition;
        const char* text;
    } cases[] = {
        {wordChanges, 39, "changes"},   {wordChange, 40, "change"}, {menuBack, 197, "Ba&ck"},
        {menuBackLower, 198, "ba&Ck"},  {menuFaxPlain, 223, "Fax"}, {menuFax, 224, "&Fax"},
        {menuFaxPadded, 225, " &Fax "}, {menuNo, 299, "No"},        {menuYes, 300, "Yes"},
        {menuNoAgain, 301, "No"},       {menuYesAgain, 302, "Yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.position, c.expectedPosition);
        EXPECT_STREQ(word(c.position), c.text);
    }
}

// The (from, to) lists of replaceChars: a changed character changes every
// replacement made with it.
TEST(Vocabulary, ReplacePairTexts) {
    struct Case {
        PunctuationPosition position;
        const char* text;
    } cases[] = {
        {pairAmpersandToPlus, "&+"},
        {pairDotToUnderscore, "._"},
        {pairQuoteToBlank, "\" "},
        {pairsQuotesToBlanks, "\" ' ` "},
        {pairsLineEndsToBlanks, "\n \r "},
        {pairBlankToDash, " -"},
        {pairBlankToDot, " ."},
        {pairBlankToNine, " 9"},
        {pairBlankToPlus, " +"},
        {pairBlankToTilde, " ~"},
        {pairBlankToUnderscore, " _"},
        {pairBlankToZero, " 0"},
        {pairTildeToBlank, "~ "},
        {pairTabToBlank, "\t "},
        {pairUnderscoreToDot, "_."},
        {pairBangToBlank, "! "},
        {pairZeroToBlank, "0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.position));
        EXPECT_STREQ(punctuation(c.position), c.text);
    }
    EXPECT_EQ(pairAmpersandToPlus, 35);
    EXPECT_EQ(pairZeroToBlank, 51);
}

TEST(Vocabulary, MenuWord) {
    struct Case {
        const char* menu;
        const char* plain;
    } cases[] = {
        {"&Print", "print"}, {"attac&H", "attach"}, {"Cop&y", "copy"},
        {" &Fax ", " fax"},  {"No", "no"},          {"&E-mail", "e-mail"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(menuWord(c.menu), c.plain);
    }
    EXPECT_STREQ(menuWordKeepCase("&Label"), "Label");
    // A long word after a short one: the scratch text is full size again.
    menuWord("&Up");
    EXPECT_STREQ(menuWord("&Smartphone"), "smartphone");
}

TEST(Vocabulary, MenuWordResultIsSharedScratch) {
    const char* first = menuWord("&Print");
    const char* second = menuWord("&Text");
    EXPECT_STREQ(first, "text");
    EXPECT_EQ(menuWord(second), second);
}

TEST(Vocabulary, StripHotKeyIntoOwnTarget) {
    char target[16];
    clearText(target);
    EXPECT_STREQ(stripHotKey("&Label", target, false), "Label");
    char same[] = "&X";
    EXPECT_STREQ(stripHotKey(same, same, true), "&X");
}

TEST(Vocabulary, PluralAndMemoryChecks) {
    char text[16];
    setText(text, "argument");
    plural(1, text);
    terminateText(text);
    EXPECT_STREQ(text, "argument");
    setText(text, "argument");
    plural(0, text);
    terminateText(text);
    EXPECT_STREQ(text, "arguments");

    char message[64];
    clearText(message);
    int value = 0;
    EXPECT_TRUE(checkMemory(&value, message));
    EXPECT_FALSE(checkMemory(nullptr, message));
    terminateText(message);
    EXPECT_STREQ(message, "not enough memory");
    clearText(message);
    EXPECT_FALSE(isNullData(&value, message));
    EXPECT_TRUE(isNullData(nullptr, message));
    terminateText(message);
    EXPECT_STREQ(message, "NULL data");
}

TEST(Message, ComposesWordsFromTables) {
    struct Case {
        const char* expected;
        std::string composed;
    };
    auto compose = [](std::initializer_list<MessagePiece> pieces) {
        char area[128];
        clearText(area);
        composeMessage(area, pieces);
        terminateText(area);
        return std::string(area);
    };
    char needArguments[128];
    clearText(needArguments);
    composeMessage(needArguments, {wordNeed, wordArgument});
    plural(0, needArguments);
    terminateText(needArguments);

    Case cases[] = {
        {"need arguments", needArguments},
        {"no text to print", compose({menuNo, menuText, menuTo, menuPrint})},
        {"need ip address", compose({wordNeed, wordIpAddress})},
        {"need label text", compose({wordNeed, menuLabel, menuText})},
        {"need url data", compose({wordNeed, wordUrl, menuData})},
        {"escape 0 size failure", compose({wordEscape, punctZero, wordSize, wordFailure})},
        {"unknown option -x", compose({wordUnknown, "option", "-x"})},
        {"record in use or not found", compose({phraseRecordInUseOrNotFound})},
        {"cancel", compose({phraseCancel})},
        {"&nbsp;", compose({phraseNbsp})}, // markup, not a menu phrase
        // words after the menu section are no menu words: kept as written
        {"NULL data", compose({wordNull, menuData})},
        {"WSAStartup failure: 10091",
         compose({"WSAStartup", wordFailure, touching(punctColon), 10091})},
        {"-5", compose({-5})}, // a number first
        {"size=-5", compose({wordSize, touching(punctEquals), touching(-5)})},
        {"(ssl)", compose({punctOpenParen, touching("ssl"), touching(punctCloseParen)})},
        {"sending 4294967295 of -9223372036854775808",
         compose({"sending", UINT32_MAX, wordOf, INT64_MIN})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.composed, c.expected);
    }
}

TEST(Message, FirstWordByAppendBeginsWithBlankAndLongMessageIsCut) {
    char area[8];
    clearText(area);
    appendWords(area, {wordNeed});
    EXPECT_STREQ(area, " need  ");
    composeMessage(area, {wordNeed, wordArgument});
    EXPECT_STREQ(area, "need ar");
}

// menuWord's result lives in one scratch text that the next menu word
// overwrites; composing into no message area must not be such a use, since
// callers pass no area exactly where they do not care for a message.
TEST(Vocabulary, NoMessageAreaLeavesTheMenuScratchAlone) {
    const char* kept = menuWord(word(menuSend));
    composeMessage(nullptr, {menuFile, phraseAlreadyExists, "x"});
    appendWords(nullptr, {menuOpen});
    composeLabelled(nullptr, "Unlock", {menuLock});
    EXPECT_STREQ(kept, "send");
}

} // namespace
