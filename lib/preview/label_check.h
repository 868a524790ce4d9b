#pragma once
// Findings about the elements a label text drew, as a printer would print
// them: an element that reaches past its label, and a linear barcode whose
// quiet zone another field's element lies in.
//
//   ^XA^PW400^FO350,10^GB100,20,2^FS^XZ   gives
//   1:5: error: reaches past the label by 50 dots [^FO]

#include "preview/label_picture.h"

// Adds the findings of every label of the picture.
void checkElements(dwLabelPicture& picture);
