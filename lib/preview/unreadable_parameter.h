#pragma once
// The report's reason for a parameter the readers could not read as a number.

#include "preview/command_fields.h"
#include "preview/label_picture.h"

#include <cstdint>

// 'parameter 2 "20x" not a number' for parameter index of p (the value shown
// up to 20 characters).
void describeUnreadable(const CommandFields& p, int32_t index,
                        char (&reason)[pictureMessageCapacity + 1]);
