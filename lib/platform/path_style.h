#pragma once
// How this system spells a file path, for texts that show one to the user.

// A path of a PEM file in a hint, as the user of this system writes one:
// "/path/ca.pem" on POSIX, "C:\path\ca.pem" on Windows.
extern const char* const examplePemPath;
