#pragma once
// Replaces the process-wide run-time table for one test and puts the bound
// one back afterwards. Tests use it to reach the paths that a failing
// run-time call or a missing entry takes.

#include "file/db_file.h"
#include "file/runtime_table.h"

#include <gtest/gtest.h>

class RuntimeTableSwap {
  public:
    RuntimeTableSwap() {
        dwDbFileLink binder;
        EXPECT_TRUE(binder.Access("/", dwAccessExists)); // binds the table when nothing did yet
        saved_ = dwRuntime;
    }
    ~RuntimeTableSwap() { dwRuntime = saved_; }
    RuntimeTableSwap(const RuntimeTableSwap&) = delete;
    RuntimeTableSwap& operator=(const RuntimeTableSwap&) = delete;

  private:
    dwRuntimeTable saved_{};
};
