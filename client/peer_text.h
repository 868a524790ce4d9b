#pragma once
// A server's text made fit for the one result line.

// Drops the line ends the text closes with (a server that ends its answer
// with CR LF sent a line, not two characters of it), then shows every other
// control character as "?", so a peer cannot drive the terminal or split the
// result line: "1ok\r\n" gives "1ok", "0a\x1b[2Jb" gives "0a?[2Jb".
void makePeerTextShowable(char* text);
