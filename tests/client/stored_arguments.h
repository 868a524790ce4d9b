#pragma once
// A command line for the process-wide argument store: the texts live as long
// as the object, which must outlive every use of the stored arguments.

#include "console/process_arguments.h"

#include <string>
#include <vector>

class StoredArguments {
  public:
    explicit StoredArguments(std::vector<std::string> arguments) : texts_(std::move(arguments)) {
        texts_.insert(texts_.begin(), "tagwcl");
        for (std::string& text : texts_) {
            vector_.push_back(text.data());
        }
        vector_.push_back(nullptr);
        storeArguments(static_cast<int32_t>(texts_.size()), vector_.data());
    }
    ~StoredArguments() { storeArguments(0, nullptr); }
    StoredArguments(const StoredArguments&) = delete;
    StoredArguments& operator=(const StoredArguments&) = delete;

  private:
    std::vector<std::string> texts_; // program name first
    std::vector<char*> vector_;      // pointers into texts_, null-ended
};
