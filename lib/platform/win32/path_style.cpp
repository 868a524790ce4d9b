#include "platform/path_style.h"

const char* const examplePemPath = "C:\\path\\ca.pem";
