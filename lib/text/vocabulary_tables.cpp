// The word, phrase and punctuation tables, a short row of entries per line,
// each row led by the position of its first entry. Pair texts in the
// punctuation table are (from, to) lists for replaceChars.

#include "text/vocabulary.h"

// clang-format off
const char* const wordTable[wordCount + 1] = {
    // markup pieces
    /*   0 */ "\r\n", "???", "//", "/*", "  ",
    /*   5 */ "   ", "*.*", "*/", " ***",
    // plain words and short phrases
    /*   9 */ "access", "all", "allowed", "already", "amount", "android",
    /*  15 */ "and", "application", "argument", "a", "an", "at",
    /*  21 */ "Attachment", "backup", "bad", "vemk", "be", "blank",
    /*  27 */ "break", "Btrieve", "buffer", "but", "button", "by",
    /*  33 */ "bytes", "can not", "cashout", "cd", "center", "cgi",
    /*  39 */ "changes", "change", "character", "click", "code", "complete",
    /*  45 */ "confirmation", "could", "data base", "debug", "decryption", "derive",
    /*  51 */ "dest", "device", "duplicate", "echo", "elapsed", "encryption",
    /*  57 */ "enter", "errorlevel", "escape", "etc", "exists", "expired",
    /*  63 */ "expires", "export", "extension", "failure", "false", "fetch",
    /*  69 */ "final", "fi", "folder", "for", "found", "gigs",
    /*  75 */ "has", "have", "height", "here", "http://", "http",
    /*  81 */ "https://", "https", "if", "import", "index", "input",
    /*  87 */ "in", "ip address", "is", "job", "key", "left",
    /*  93 */ "limit", "line", "list", "loading", "load", "login",
    /*  99 */ "logout", "log", "dw.txt", "Main", "manager", "megs",
    /* 105 */ "max", "middle", "min", "mismatch", "mms", "mode",
    /* 111 */ "must", "negative", "need", "none", "not", "object",
    /* 117 */ "off", "of", "on", "only", "optional", "or",
    /* 123 */ "output", "out", "path", "photo", "Please", "port",
    /* 129 */ "position", "positive", "post", "preliminary", "press", "printing",
    /* 135 */ "pyramid", "queue", "record", "rem", "required", "report",
    /* 141 */ "right", "root", "tolvo", "saved", "script", "sent",
    /* 147 */ "server", "service", "setup", "show", "Signature", "size",
    /* 153 */ "skipped", "skipping", "sms", "source", "storage", "Subject",
    /* 159 */ "Sub total", "success", "system", "tab", "test", "then",
    /* 165 */ "the", "this", "Total", "transaction", "true", "trying",
    /* 171 */ "unknown", "updated", "url", "USB", "user agent", "user",
    /* 177 */ "use", "version", "voice", "void", "width", "will",
    /* 183 */ "with", "written", "you", "your",
    // menu words: "&" before the hot-key letter
    /* 187 */ "&About", "&Accept", "&Account", "&Action", "&Add", "&Address",
    /* 193 */ "&After", "attac&H", "&Audio", "&Bks", "Ba&ck", "ba&Ck",
    /* 199 */ "&Barcode", "&Before", "&Begin", "&Browser", "c&Amera", "cel&L",
    /* 205 */ "char&Ge", "con&Firm", "co&Nnect", "Cop&y", "c&Reate", "&Data",
    /* 211 */ "&Date", "&Decline", "&Delete", "Dia&l", "&Disconnect", "&Domain",
    /* 217 */ "&Download", "&Down", "&Edit", "&E-mail", "&End", "E&xit",
    /* 223 */ "Fax", "&Fax", " &Fax ", "&File", "&Find", "&Finish",
    /* 229 */ "&First", "&Format", "&From", "&Get", "&Go", "&Group",
    /* 235 */ "&Help", "&Home", "&ID", "&Image", "&Info", "&Keyword",
    /* 241 */ "&Label", "&Last", "&License", "&Lock", "Mar&k", "&Message",
    /* 247 */ "&Method", "&More", "mo&Ve", "&Name", "&New", "Ne&xt",
    /* 253 */ "&Open", "o&Ptions", "Pa&ger", "&Password", "&Pause", "P&hone",
    /* 259 */ "Pre&vious", "&Print", "&Process", "&Quit", "&Race", "&Read",
    /* 265 */ "&Records", "&Refresh", "&Restrict", "&Results", "res&Ume", "&Retrieve",
    /* 271 */ "S&ave", "&Search", "&Select", "&Send", "&Set", "&Settings",
    /* 277 */ "&Sex", "s&Kype", "&Sort", "&Smartphone", "&Start", "&State",
    /* 283 */ "&Stop", "&Task", "&Text", "&Time", "&Title", "&Toggle",
    /* 289 */ "&To", "T&ype", "&Until", "&Update", "&Upload", "&Up",
    /* 295 */ "&Video", "&View", "&Work", "&Write", "No", "Yes",
    /* 301 */ "No", "Yes",
    nullptr, // end marker
};

const char* const phraseTable[phraseCount + 1] = {
    /*   0 */ "item is blank", "created", "create failure", "Error",
    /*   4 */ "error", "already exists", "initialization failure", "record in use or not found",
    /*   8 */ "index operation failure", "loaded", "load failure", "logged out",
    /*  12 */ "lost record", "Note", "not found", "no data found",
    /*  16 */ "not a number", "read only", "Report", "Warning",
    /*  20 */ "wrong data", "need to highlight an item", "not available", "Not Used",
    /*  24 */ "Please wait", "too big", "too many", "too small",
    /*  28 */ "try again", "unsupported", "&Cancel", "&Close",
    /*  32 */ "&Modify", "&Ok", "&nbsp;", "<br>",
    /*  36 */ "<!", ">", "his", "her",
    nullptr, // end marker
};

const char* const punctuationTable[punctuationCount] = {
    /*   0 */ "@", "`", "[", "]", "^", ":", ",", "{",
    /*   8 */ "}", "-", "=", "!", ">", "&", "<", "$",
    /*  16 */ "\n", "#", "(", ") ", ")", "%", ".", "+",
    /*  24 */ "\"", "\r", "'", ";", " ", "~", "*", "\t",
    /*  32 */ "?", "_", "|", "&+", "._", "\" ", "\" ' ` ", "\n \r ",
    /*  40 */ " -", " .", " 9", " +", " ~", " _", " 0", "~ ",
    /*  48 */ "\t ", "_.", "! ", "0 ", "-1", "1", "0", "00",
    /*  56 */ "-->", "<--", ", ", "---", "...", "..", "ed", "0x",
    /*  64 */ "ing",
};
// clang-format on
