#pragma once
// Trace line layouts, whose width follows the console's.

#include "console/console_colour.h"

// Capacity of the line-label texts, in characters.
inline constexpr int32_t traceLabelCapacity = 31;

class dwConsoleSupFmt : public dwConsoleSupColor {
  public:
    dwConsoleSupFmt();
    ~dwConsoleSupFmt() override;

    // A trace line of size - 1 characters (a size below 32 means the trace
    // line width), blank-padded and not terminated; null when it cannot be
    // allocated. The caller releases it with releaseBlock.
    //
    // With the stamp, the 12-hour time of now sits at column 0 and the label
    // at column 10, otherwise the label at column 0. The label is lowered and,
    // when the line's text is longer than one character, gets a ":" unless it
    // ends in one. The value starts at the trace label column (24) when there
    // is a label, else at column 10 with the stamp and right after the line's
    // text without it, and never before the end of the label:
    //   " 1:05:09p client:       value"      ("client", stamp)
    //   "x                       y"          ("x", no stamp: no colon)
    // What does not fit is cut at the line's end.
    [[nodiscard]] static char* FormatTraceLine(const char* label, const char* value, bool withStamp,
                                               int32_t size);
    static constexpr bool withTimeStamp = true; // withStamp of FormatTraceLine
    static constexpr bool withoutTimeStamp = false;

    // A line of dashes with " label " laid in from column 8. Its length is
    // n - 1 with n = (size when above 32, else the trace line width - 2) -
    // count * 10 - offset: at width 120, ("client", 0, 0, 0) gives 117
    // characters, "-------- client ----...". Null when n is below 1 or the
    // line cannot be allocated; released by the caller with releaseBlock.
    [[nodiscard]] static char* FormatSeparator(const char* label, int32_t count, int32_t offset,
                                               int32_t size);

  protected:
    // Line-label settings; carried for callers, no operation here reads them.
    uint32_t stampOn;                        // 1
    uint32_t savedStampOn;                   // 1
    uint32_t labelColumn;                    // 22
    uint32_t savedLabelColumn;               // 22
    char label[traceLabelCapacity + 1];      // bounded text, blank
    char savedLabel[traceLabelCapacity + 1]; // bounded text, blank
};
