#pragma once
// The picture written as one SVG document.

#include "preview/label_picture.h"
#include "text/buffer_dynamic.h"

// Appends the document to svg; false with the message when it cannot grow.
[[nodiscard]] bool writeSvg(dwLabelPicture& picture, dwBufferDynamic& svg, char* message);
