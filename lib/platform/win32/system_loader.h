#pragma once
// The system's loader under names of this folder's own: the platform's
// loader header declares functions of the same names as the system's, so the
// two cannot meet in one source.

void* systemLoadLibrary(const char* name);
void* systemProcAddress(void* module, const char* name);
bool systemFreeLibrary(void* module);
