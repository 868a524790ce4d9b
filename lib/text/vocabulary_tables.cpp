// The word, phrase and punctuation tables. One entry per line; the position
// is noted every ten entries. Pair texts in the punctuation table are
// (from, to) lists for replaceChars.

#include "text/vocabulary.h"

const char* const wordTable[wordCount + 1] = {
    "\r\n", // 0
    "???",         "//",          "/*",         "  ",       "   ",          "*.*",
    "*/",          " ***",
    "access", // 9
    "all",    // 10
    "allowed",     "already",     "amount",     "android",  "and",          "application",
    "argument",    "a",           "an",
    "at", // 20
    "Attachment",  "backup",      "bad",        "vemk",     "be",           "blank",
    "break",       "Btrieve",     "buffer",
    "but", // 30
    "button",      "by",          "bytes",      "can not",  "cashout",      "cd",
    "center",      "cgi",         "changes",
    "change", // 40
    "character",   "click",       "code",       "complete", "confirmation", "could",
    "data base",   "debug",       "decryption",
    "derive", // 50
    "dest",        "device",      "duplicate",  "echo",     "elapsed",      "encryption",
    "enter",       "errorlevel",  "escape",
    "etc", // 60
    "exists",      "expired",     "expires",    "export",   "extension",    "failure",
    "false",       "fetch",       "final",
    "fi", // 70
    "folder",      "for",         "found",      "gigs",     "has",          "have",
    "height",      "here",        "http://",
    "http", // 80
    "https://",    "https",       "if",         "import",   "index",        "input",
    "in",          "ip address",  "is",
    "job", // 90
    "key",         "left",        "limit",      "line",     "list",         "loading",
    "load",        "login",       "logout",
    "log", // 100
    "dw.txt",      "Main",        "manager",    "megs",     "max",          "middle",
    "min",         "mismatch",    "mms",
    "mode", // 110
    "must",        "negative",    "need",       "none",     "not",          "object",
    "off",         "of",          "on",
    "only", // 120
    "optional",    "or",          "output",     "out",      "path",         "photo",
    "Please",      "port",        "position",
    "positive", // 130
    "post",        "preliminary", "press",      "printing", "pyramid",      "queue",
    "record",      "rem",         "required",
    "report", // 140
    "right",       "root",        "tolvo",      "saved",    "script",       "sent",
    "server",      "service",     "setup",
    "show", // 150
    "Signature",   "size",        "skipped",    "skipping", "sms",          "source",
    "storage",     "Subject",     "Sub total",
    "success", // 160
    "system",      "tab",         "test",       "then",     "the",          "this",
    "Total",       "transaction", "true",
    "trying", // 170
    "unknown",     "updated",     "url",        "USB",      "user agent",   "user",
    "use",         "version",     "voice",
    "void", // 180
    "width",       "will",        "with",       "written",  "you",          "your",
    "&About", // 187
    "&Accept",     "&Account",
    "&Action", // 190
    "&Add",        "&Address",    "&After",     "attac&H",  "&Audio",       "&Bks",
    "Ba&ck",       "ba&Ck",       "&Barcode",
    "&Before", // 200
    "&Begin",      "&Browser",    "c&Amera",    "cel&L",    "char&Ge",      "con&Firm",
    "co&Nnect",    "Cop&y",       "c&Reate",
    "&Data", // 210
    "&Date",       "&Decline",    "&Delete",    "Dia&l",    "&Disconnect",  "&Domain",
    "&Download",   "&Down",       "&Edit",
    "&E-mail", // 220
    "&End",        "E&xit",       "Fax",        "&Fax",     " &Fax ",       "&File",
    "&Find",       "&Finish",     "&First",
    "&Format", // 230
    "&From",       "&Get",        "&Go",        "&Group",   "&Help",        "&Home",
    "&ID",         "&Image",      "&Info",
    "&Keyword", // 240
    "&Label",      "&Last",       "&License",   "&Lock",    "Mar&k",        "&Message",
    "&Method",     "&More",       "mo&Ve",
    "&Name", // 250
    "&New",        "Ne&xt",       "&Open",      "o&Ptions", "Pa&ger",       "&Password",
    "&Pause",      "P&hone",      "Pre&vious",
    "&Print", // 260
    "&Process",    "&Quit",       "&Race",      "&Read",    "&Records",     "&Refresh",
    "&Restrict",   "&Results",    "res&Ume",
    "&Retrieve", // 270
    "S&ave",       "&Search",     "&Select",    "&Send",    "&Set",         "&Settings",
    "&Sex",        "s&Kype",      "&Sort",
    "&Smartphone", // 280
    "&Start",      "&State",      "&Stop",      "&Task",    "&Text",        "&Time",
    "&Title",      "&Toggle",     "&To",
    "T&ype", // 290
    "&Until",      "&Update",     "&Upload",    "&Up",      "&Video",       "&View",
    "&Work",       "&Write",      "No",
    "Yes", // 300
    "No",          "Yes",
    nullptr, // end marker
};

const char* const phraseTable[phraseCount + 1] = {
    "item is blank", // 0
    "created",
    "create failure",
    "Error",
    "error",
    "already exists",
    "initialization failure",
    "record in use or not found",
    "index operation failure",
    "loaded",
    "load failure", // 10
    "logged out",
    "lost record",
    "Note",
    "not found",
    "no data found",
    "not a number",
    "read only",
    "Report",
    "Warning",
    "wrong data", // 20
    "need to highlight an item",
    "not available",
    "Not Used",
    "Please wait",
    "too big",
    "too many",
    "too small",
    "try again",
    "unsupported",
    "&Cancel", // 30
    "&Close",
    "&Modify",
    "&Ok",
    "&nbsp;",
    "<br>",
    "<!",
    ">",
    "his",
    "her",
    nullptr, // end marker
};

const char* const punctuationTable[punctuationCount] = {
    "@", // 0
    "`",   "[",  "]",  "^",   ":",  ",",   "{",   "}",       "-",
    "=", // 10
    "!",   ">",  "&",  "<",   "$",  "\n",  "#",   "(",       ") ",
    ")", // 20
    "%",   ".",  "+",  "\"",  "\r", "'",   ";",   " ",       "~",
    "*", // 30
    "\t",  "?",  "_",  "|",   "&+", "._",  "\" ", "\" ' ` ", "\n \r ",
    " -", // 40
    " .",  " 9", " +", " ~",  " _", " 0",  "~ ",  "\t ",     "_.",
    "! ", // 50
    "0 ",  "-1", "1",  "0",   "00", "-->", "<--", ", ",      "---",
    "...", // 60
    "..",  "ed", "0x", "ing",
};
