#pragma once
// The network layers' settings from "dw.env": DW_TCP_LOG and DW_TRUST_CA.
// A process environment variable of the same name takes precedence, but only
// when "dw.env" could be loaded; without the file nothing is looked up.

// The setting's value into out, a bounded text of the caller's size (blanked
// first). False when there is no configuration file or no such setting.
[[nodiscard]] bool findTcpSetting(const char* key, char* out);
