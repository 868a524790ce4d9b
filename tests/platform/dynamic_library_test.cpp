/*
 * Tests how the loader wrapper treats the run-time's module name and all other names. The name is
 * matched in any letter case and both loads give one handle. The twelve file entries must resolve
 * through that handle. Load and lookup counters let each check measure only its own calls. Names
 * other than the run-time's go to the system loader.
 */
#include "platform/dynamic_library.h"

#include "platform/runtime_files.h"

#include <gtest/gtest.h>

namespace {

TEST(DynamicLibrary, TheBuiltInRuntimeModuleHasItsTwelveEntries) {
    // The counter is read first so that later checks compare differences and do not depend on what
    // earlier tests loaded.
    int32_t loadsBefore = builtinRuntimeLoads();
    ModuleHandle module = LoadLibraryA("MSVCRT.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(LoadLibraryA("msvcrt.dll"), module) << "letter case ignored, one module";
    // Two loads of the same module raise the count by two, and the two FreeLibrary calls at the
    // end must bring it back down.
    EXPECT_EQ(builtinRuntimeLoads(), loadsBefore + 2);

    const char* names[] = {"_access", "_sopen",    "_close",         "_locking",
                           "_read",   "_write",    "_lseek",         "_lseeki64",
                           "_fstat",  "_fstati64", "_filelengthi64", "_commit"};
    uint64_t lookupsBefore = entryPointLookups();
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_NE(GetProcAddress(module, name), nullptr);
    }
#ifdef _WIN32
    // The module is the system's run-time itself, with all its entries.
    EXPECT_EQ(entryPointLookups(), lookupsBefore + 12);
#else
    // On this path the entries are the runtime functions declared in runtime_files.h, so "_sopen"
    // resolves to runtimeSopen itself.
    EXPECT_EQ(GetProcAddress(module, "_sopen"), reinterpret_cast<EntryPoint>(&runtimeSopen));
    EXPECT_EQ(GetProcAddress(module, "_ACCESS"), nullptr) << "entry names match exactly";
    EXPECT_EQ(GetProcAddress(module, "_unlink"), nullptr);
    // Twelve lookups in the loop plus the three just above make fifteen.
    EXPECT_EQ(entryPointLookups(), lookupsBefore + 15);
#endif

    // One FreeLibrary call is needed for each of the two loads.
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(builtinRuntimeLoads(), loadsBefore);
}

TEST(DynamicLibrary, TestSwitchNarrowsTheBuiltInModule) {
    // The second argument is how many names, counted from the front of the list above, the module
    // offers. A false first argument withholds the module entirely.
    offerBuiltinRuntime(false, 12);
    EXPECT_EQ(LoadLibraryA("MSVCRT.DLL"), nullptr);
    // With three, only "_access", "_sopen" and "_close" resolve.
    offerBuiltinRuntime(true, 3);
    ModuleHandle module = LoadLibraryA("MSVCRT.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_NE(GetProcAddress(module, "_close"), nullptr);
    EXPECT_EQ(GetProcAddress(module, "_locking"), nullptr) << "fourth entry and later";
    EXPECT_EQ(GetProcAddress(module, "_commit"), nullptr);
    // Widening after the load changes what the same handle returns, so the limit is applied at
    // lookup time.
    offerBuiltinRuntime(true, 12);
    EXPECT_NE(GetProcAddress(module, "_commit"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(DynamicLibrary, OtherNamesGoToTheSystemLoader) {
    // An unknown name, an empty name and a null name all return null instead of a module.
    EXPECT_EQ(LoadLibraryA("FOO.DLL"), nullptr);
    EXPECT_EQ(LoadLibraryA(""), nullptr);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "_read"), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));

#ifdef _WIN32
    ModuleHandle system = LoadLibraryA("kernel32.dll");
    ASSERT_NE(system, nullptr);
    EXPECT_NE(GetProcAddress(system, "lstrlenA"), nullptr);
#else
    ModuleHandle system = LoadLibraryA("libc.so.6");
    ASSERT_NE(system, nullptr);
    EXPECT_NE(GetProcAddress(system, "strlen"), nullptr);
#endif
    // A system module still returns null for an entry it lacks.
    EXPECT_EQ(GetProcAddress(system, "no_such_function_here"), nullptr);
    EXPECT_TRUE(FreeLibrary(system));
}

} // namespace
