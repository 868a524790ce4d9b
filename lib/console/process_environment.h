#pragma once
// Environment variables read into bounded texts.

// True when the variable is set. With a target (a bounded text) its value is
// copied in, cut at the capacity, and terminated. An unset variable, or a
// null name, gives false and leaves the target as it was.
bool getEnvironment(const char* name, char* target);
