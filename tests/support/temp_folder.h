#pragma once
// A fresh folder under /tmp for one test, removed with everything in it when
// the object goes. WorkingFolder makes a folder the current working folder
// for its lifetime and puts the previous one back.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

class TempFolder {
  public:
    TempFolder() {
        char pattern[] = "/tmp/dwtest.XXXXXX";
        if (mkdtemp(pattern) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempFolder() {
        if (!path_.empty()) {
            std::error_code ignored;
            // Read-only entries do not stop the removal: only the folder's
            // own permission counts.
            std::filesystem::remove_all(path_, ignored);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool Made() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }
    // The absolute path of a name inside the folder.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_; // absolute; empty when the folder could not be made
};

class WorkingFolder {
  public:
    explicit WorkingFolder(const std::string& path) {
        std::error_code failed;
        saved_ = std::filesystem::current_path(failed);
        std::filesystem::current_path(path, failed);
        entered_ = !failed;
    }
    ~WorkingFolder() {
        std::error_code ignored;
        std::filesystem::current_path(saved_, ignored);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    bool Entered() const { return entered_; }

  private:
    std::filesystem::path saved_;
    bool entered_ = false;
};

// Whole-file helpers for checking what the code under test wrote.
inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeWholeFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

inline bool fileExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}
