// A fresh folder under the system temp folder, made the current directory
// for the fixture's lifetime; the previous directory comes back after.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class TempDir {
public:
  TempDir() {
    static int serial = 0;
    namespace fs = std::filesystem;
    m_path = fs::temp_directory_path() /
             ("orvanta_file_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
    fs::remove_all(m_path);
    fs::create_directories(m_path);
    m_previous = fs::current_path();
    fs::current_path(m_path);
  }
  ~TempDir() {
    std::filesystem::current_path(m_previous);
    std::filesystem::remove_all(m_path);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Writes content to rel (slashes), making its folders.
  static void Write(const std::string& rel, const std::string& content) {
    std::filesystem::path p(rel);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }

private:
  std::filesystem::path m_path;
  std::filesystem::path m_previous;
};
