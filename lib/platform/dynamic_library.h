#pragma once
// Libraries loaded while the program runs, under the three loader calls that
// the file layer makes.
//
// "MSVCRT.DLL" (letter case ignored, as the names are upper-cased by their
// callers) is a module built into this program: its twelve entry points are
// the run-time file functions of platform/runtime_files.h, each under the
// classic run-time's name ("_access", "_sopen", ... "_commit") and with the
// signature that the run-time table expects. Any other name goes to the
// system's loader as it is, so "FOO.DLL" is simply not found.

#include <cstdint>

struct LoadedModule; // opaque: the built-in module or a system library
using ModuleHandle = LoadedModule*;
using EntryPoint = void (*)();

// The module, or null when the library cannot be loaded. Each successful
// load must be given back with FreeLibrary.
[[nodiscard]] ModuleHandle LoadLibraryA(const char* name);

// The entry point of that exact name (letter case counts), or null.
[[nodiscard]] EntryPoint GetProcAddress(ModuleHandle module, const char* name);

// Gives back one load of the module; false for a null module.
bool FreeLibrary(ModuleHandle module);

// How many GetProcAddress calls this process has made, so that a caller can
// see whether a binding looked anything up again.
uint64_t entryPointLookups();

// How many loads of the built-in run-time module are not yet given back.
int32_t builtinRuntimeLoads();

// Test switch for the loader's failures, which a built-in module never has:
// from now on "MSVCRT.DLL" cannot be loaded (loadable false), or offers only
// its first entryCount entry points in table order (the rest are not found).
// The program never calls it; everything is offered until a test does.
//   offerBuiltinRuntime(true, 5);   // "_write" and later: not found
void offerBuiltinRuntime(bool loadable, int32_t entryCount);
