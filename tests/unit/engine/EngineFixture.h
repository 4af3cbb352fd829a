// A game folder in a temporary directory that is the current directory
// while a test runs, and an engine that logs into memory (debug mode 2).
#pragma once

#include "app/DynamicVariables.h"
#include "engine/Orvanta.h"
#include "file/PackFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace orvanta::test {

class EngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_previous = std::filesystem::current_path();
    char pattern[] = "/tmp/orvanta-engine-XXXXXX";
    m_dir = mkdtemp(pattern);
    std::filesystem::current_path(m_dir);
    ClearArchiveCaches();
    CDynamicVariables& store = CDynamicVariables::Instance();
    store.Set("ini.Boot", std::string("main.iet"));
    store.Set("ini.Charset", std::string("utf-8"));
    store.Set("ini.DebugMode", 2);
    store.Set("ini.DebugLevel", 1);
  }

  void TearDown() override {
    engine.reset();
    std::filesystem::current_path(m_previous);
    std::filesystem::remove_all(m_dir);
    ClearArchiveCaches();
    CDynamicVariables::DestroyInstance();
  }

  void Write(const std::string& name, const std::string& text) {
    std::filesystem::path p = m_dir / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

  // Starts the engine on main.iet; false when it could not start.
  bool Start(const std::string& mainScript) {
    Write("main.iet", mainScript);
    engine = std::make_unique<COrvanta>();
    return !engine->Initialize();
  }

  // Runs frames until the game ends (at most frames of them) and returns
  // the log written meanwhile.
  std::string Run(int frames = 3) {
    for (int f = 0; f < frames && engine->State() != COrvanta::STATUS_EXITING; ++f)
      engine->Update(static_cast<uint32_t>(f * 16 + 1));
    std::string log = engine->MemoryLog();
    engine->ClearMemoryLog();
    return log;
  }

  std::unique_ptr<COrvanta> engine;

private:
  std::filesystem::path m_previous, m_dir;
};

} // namespace orvanta::test
