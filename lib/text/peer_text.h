#pragma once
// A peer's text made fit for one console line: the result line, and every
// trace line (which may show header values, status lines and messages that
// came from the peer).

// Shown in place of a control character from the peer.
inline constexpr char shownInsteadOfControl = '?';

// Drops the line ends the text closes with (a server that ends its answer
// with CR LF sent a line, not two characters of it), then shows every other
// control character as "?", so a peer cannot drive the terminal or split the
// line: "1ok\r\n" gives "1ok", "0a\x1b[2Jb" gives "0a?[2Jb". The C1
// controls count too, as single bytes 0x80 to 0x9F and in their UTF-8 form
// C2 80 to C2 9F ("0a\xc2\x9b2Jb" gives "0a?2Jb"); bytes 0x80 to 0x9F
// inside a well-formed UTF-8 character ("\xe2\x82\xac", the euro sign)
// are part of that character and stay. The text may get shorter.
void makePeerTextShowable(char* text);
