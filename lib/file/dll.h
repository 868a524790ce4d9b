#pragma once
// One library loaded while the program runs (dwDll), and the holder that
// passes names to the loader as plain NUL-terminated copies (dwMsString).
//
//   dwDll dll;
//   if (dll.Load("msvcrt.dll")) { EntryPoint read = dll.Function("_read"); }
//
// Failures leave their message in the object's own message area.

#include "platform/dynamic_library.h"

#include <cstdint>

class dwDll {
  public:
    dwDll();
    virtual ~dwDll(); // Free
    dwDll(const dwDll&) = delete;
    dwDll& operator=(const dwDll&) = delete;

    // The library name becomes name, cut to 95 characters, with ".dll" added
    // when it has no "." anywhere, in upper case and terminated: "msvcrt.dll"
    // gives "MSVCRT.DLL", "foo" gives "FOO.DLL", "a.b.c" gives "A.B.C".
    // A blank name fails with "need dll name".
    [[nodiscard]] bool SetName(const char* name);
    // True at once when a library is loaded (name is then ignored). Otherwise
    // SetName and the loader; "dll not found (<library name>)" on failure.
    [[nodiscard]] bool Load(const char* name);
    // The entry point of that name, or null with "need to load dll", "need
    // dll function name to load from <library name>" or "dll function not
    // found: <name> (<library name>)". The library stays loaded.
    [[nodiscard]] EntryPoint Function(const char* name);
    // Gives the library back to the loader when one is loaded.
    void Free();

    bool IsLoaded() const { return library != nullptr; }
    const char* Message() const { return messageArea; }
    const char* LibraryName() const { return libraryName; }

  private:
    char messageArea[96]; // last failure; blank after construction
    ModuleHandle library; // null when nothing is loaded
    char libraryName[96]; // the name of the last SetName, upper case, terminated
};

class dwMsString {
  public:
    // Holds a copy of text when one is given.
    explicit dwMsString(const char* source = nullptr);
    ~dwMsString();
    dwMsString(const dwMsString&) = delete;
    dwMsString& operator=(const dwMsString&) = delete;

    // Holds a heap copy of the whole text in place of the old one; a null
    // text fails with "NULL data", allocation as newDwCopy reports it.
    [[nodiscard]] bool Set(const char* text);
    // A fresh NUL-terminated copy of the text, valid until the next Text or
    // the destruction; null with "NULL data" without a text, or "not enough
    // memory".
    [[nodiscard]] const char* Text();

    const char* Message() const { return messageArea; }

  private:
    char messageArea[64]; // last failure; blank after construction
    char* text;           // owned heap copy; null when none
    char* callCopy;       // owned; the copy handed out by Text, replaced by each call
    char* secondCallCopy; // owned; twin of callCopy for a second caller; unused, null
};
