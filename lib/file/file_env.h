#pragma once
// Optional settings from the key=value file "dw.env" in the current working
// folder, read once into memory and shared by the whole process.
//
//   char value[128];
//   clearText(value);
//   dwFileEnv* settings = dwFileEnvShared(nullptr, nullptr); // null: no file
//   if (settings != nullptr && settings->Find("DW_TRUST_CA", value, 1)) { ... }
//
// A process environment variable of the same name takes precedence, but only
// for a loaded file: without "dw.env" no setting is looked up at all.
//
// File format: at most 32764 bytes, a NUL ends the text. Lines end at LF, CR
// or form feed; empty lines and leading blanks and tabs are ignored. A line
// starting with "#", ";" or "//" is a comment. Any other line is an entry:
// an optional "set " (any letter case, one blank), the key, "=", and the
// value up to the line end, leading blanks included. Keys match without
// regard to ASCII letter case, and the first matching entry wins. A blank
// between key and "=" makes the line match nothing. Only the first 255
// characters of a line count. Example:
//   # transfer log
//   set dw_tcp_log=both
//   DW_TRUST_CA=/etc/ssl/certs/ca.pem

#include <cstdint>

// Largest file text that loads, in bytes.
inline constexpr int32_t dwFileEnvMaxData = 32764;
// Characters of a line that take part in a search.
inline constexpr int32_t dwFileEnvLineCapacity = 255;

class dwFileEnvBase {
  public:
    dwFileEnvBase();
    virtual ~dwFileEnvBase();
    dwFileEnvBase(const dwFileEnvBase&) = delete;
    dwFileEnvBase& operator=(const dwFileEnvBase&) = delete;

    // Copies name in (cut to 63 characters, terminated) and gives it the
    // extension "env" unless it contains ".app" or ".txt" (any case) after
    // its first character: "dw" gives "dw.env", "set.cfg" gives "set.env",
    // "notes.txt" stays, ".profile" gives ".profile.env".
    void SetFileName(const char* name);

    const char* Message() const { return messageArea; }
    const char* FileName() const { return fileName; }

  protected:
    // " in <file name>" after the message when the file name is not blank.
    void AppendInFileName();

    char messageArea[64]; // last failure; blank after construction
    char fileName[64];    // the configuration file, after the extension rule
};

// The addLineEnd argument of SetData.
inline constexpr uint32_t dwFileEnvAsGiven = 0;
inline constexpr uint32_t dwFileEnvAddLineEnd = 1;

class dwFileEnvBuffer : public dwFileEnvBase {
  public:
    dwFileEnvBuffer();
    ~dwFileEnvBuffer() override; // releases the held text

    // Reads the named file into the held text. missing (when given) becomes 1
    // when the file could not be opened ("Open failure 2: dw.env"). Other
    // failures: "need file name", "no data in <file name>", and those of
    // SetData.
    [[nodiscard]] bool Load(const char* name, uint32_t* missing);
    // Holds length characters of text (up to a NUL) as the held text, with
    // CR LF after its last non-blank character when addLineEnd is set.
    // "need file env data" for no text or length 0, "env data is too big"
    // above 32764.
    [[nodiscard]] bool SetData(const char* text, int32_t length, uint32_t addLineEnd);
    // From cursor, skips blanks, tabs and line ends; false at the end of the
    // held text. Otherwise copies the line (to LF, CR or form feed) into the
    // bounded text line, as far as it holds, leaves cursor on the line end
    // and gives true.
    bool NextLine(int32_t& cursor, char* line) const;
    // Blank, or starting (after blanks) with "#", ";" or "//".
    static bool IsComment(const char* line);

    bool IsHeld() const { return heldText != nullptr; }
    uint32_t HeldSize() const { return heldSize; }

  protected:
    void Release();

    uint32_t heldSize; // bytes of the held block, its NUL included; 0 when nothing is held
    char* heldText;    // owned bounded text: the file's text and CR LF; null when nothing is held
};

class dwFileEnv : public dwFileEnvBuffer {
  public:
    dwFileEnv();
    ~dwFileEnv() override = default;

    // Copies the value of key into the caller's bounded text out (blanked
    // first; cut at its capacity, blank-padded). With environmentFirst a
    // process environment variable of exactly that name wins. Failures: "no
    // data", "need name to find", "env <key> not found", each followed by
    // " in <file name>".
    [[nodiscard]] bool Find(const char* key, char* out, uint32_t environmentFirst);

  protected:
    uint32_t keySeparator; // 1: a key matches with "=" directly after it
};

// The shared configuration, loaded from fileName (blank or null: "dw.env")
// on the first call that finds the file. Null when it cannot be loaded; the
// reason then goes into messageArea (a 63-character bounded text) when one
// is given, and the next call tries again.
[[nodiscard]] dwFileEnv* dwFileEnvShared(char* messageArea, const char* fileName);

// Destroys the shared configuration; the next dwFileEnvShared loads afresh.
void dwFileEnvDiscard();

// Guard object: one static instance discards the shared configuration at exit.
class dwFileEnvAuto {
  public:
    dwFileEnvAuto() = default;
    virtual ~dwFileEnvAuto();
    dwFileEnvAuto(const dwFileEnvAuto&) = delete;
    dwFileEnvAuto& operator=(const dwFileEnvAuto&) = delete;
};
