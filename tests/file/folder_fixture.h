#pragma once
// A test that runs inside a fresh temporary folder: the folder is the current
// working folder during the test, so relative names land in it, and the old
// working folder comes back afterwards.

#include "support/shown_text.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

class InTempFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Made());
        inside = std::make_unique<WorkingFolder>(folder.Path());
        ASSERT_TRUE(inside->Entered());
    }
    void TearDown() override { inside.reset(); }

    TempFolder folder;
    std::unique_ptr<WorkingFolder> inside;
};
