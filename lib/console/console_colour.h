#pragma once
// Colours for console output, given as ANSI colour numbers: 30 black, 31 red,
// 32 green, 33 yellow, 34 blue, 35 magenta, 36 cyan, 37 white as foreground,
// 40 black as background.

#include "console/console_base.h"

inline constexpr int32_t colourRed = 31;
inline constexpr int32_t colourGreen = 32;
inline constexpr int32_t colourYellow = 33;
inline constexpr int32_t colourCyan = 36;
inline constexpr int32_t colourWhite = 37;
inline constexpr int32_t backgroundBlack = 40;

class dwConsoleSupColor : public dwConsoleSupBase {
  public:
    dwConsoleSupColor();
    ~dwConsoleSupColor() override;

    // Sets the colour of what follows, while colour on is set. The foreground
    // becomes a bright console colour (red 31 gives attribute 4 + 8); 30 and
    // unknown numbers give attribute 0. The background is not used. White
    // (37) is the colour the console returns to. The console attribute shows
    // only on a terminal (see platform/console_attribute.h).
    void SetColour(int32_t foreground, int32_t background);

    // PrintText in a colour: SetColour(foreground, background), the text,
    // then SetColour(white, black). Foreground 0 prints without any colour
    // change; a null text prints nothing.
    void PrintInColour(const char* text, int32_t foreground, int32_t lineMode, int32_t background);

  protected:
    uint32_t colourOn; // 1: SetColour changes the colour; 0: it does nothing
};
