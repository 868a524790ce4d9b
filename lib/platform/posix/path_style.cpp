#include "platform/path_style.h"

const char* const examplePemPath = "/path/ca.pem";
