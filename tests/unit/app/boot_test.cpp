/*
 * Tests how the dynamic variable store answers for absent or differently typed keys, how
 * ApplySystemIni fills the ini.* keys from the WINDOWS section or its defaults, and how the save
 * folder and the main pack are chosen from paths and the environment. The Store fixture destroys
 * the store singleton after each test, so every test starts from an empty store.
 */
#include "app/Boot.h"
#include "app/DynamicVariables.h"
#include "app/Ini.h"
#include "app/SystemIni.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace orvanta;
namespace fs = std::filesystem;

class Store : public ::testing::Test {
protected:
  void TearDown() override { CDynamicVariables::DestroyInstance(); }
  // Bound when the fixture is built; the reference must not be used after TearDown destroys the
  // instance.
  CDynamicVariables& store = CDynamicVariables::Instance();
};

TEST_F(Store, MissingKeysReadAsZero) {
  EXPECT_EQ(store.GetInt("nope"), 0);
  EXPECT_FALSE(store.GetBool("nope"));
  EXPECT_EQ(store.GetString("nope"), "");
  EXPECT_TRUE(store.GetMap("nope").empty());
  store.Set("t", std::string("x"));
  EXPECT_EQ(store.GetInt("t"), 0); // another type reads as zero too
  store.Set("b", true);
  EXPECT_EQ(store.GetInt("b"), 1);
  EXPECT_TRUE(store.Has("b"));
  EXPECT_FALSE(store.Has("B")); // keys are case-sensitive
}

TEST_F(Store, ConfigurationDefaults) {
  // An empty ini leaves every key at its default, and the loop checks that each key in the table
  // was stored.
  ApplySystemIni(CIni());
  EXPECT_EQ(store.GetInt("ini.Width"), 800);
  EXPECT_EQ(store.GetInt("ini.Height"), 600);
  EXPECT_EQ(store.GetString("ini.Boot"), "main.iet");
  EXPECT_EQ(store.GetString("ini.Charset"), "Shift_JIS");
  EXPECT_EQ(store.GetInt("ini.SavePathCSIDL"), -1);
  EXPECT_FALSE(store.GetBool("ini.SideCut"));
  EXPECT_EQ(store.GetInt("ini.DebugMode"), 0);
  for (int i = 0; i < kSystemIniKeyCount; ++i) EXPECT_TRUE(store.Has(kSystemIniKeys[i].storeKey));
}

TEST_F(Store, ConfigurationValues) {
  CIni ini;
  // WIDTH=1 under [OTHER] must not reach ini.Width.
  ini.Parse("[WINDOWS]\nWIDTH=1280\nHEIGHT=\nSIDECUT=true\nFRAMELESS=2\nDEBUG_LEVEL=0x3\n"
            "BOOT=start.iet\nCHARSET=UTF-8\n[OTHER]\nWIDTH=1\n");
  ApplySystemIni(ini);
  EXPECT_EQ(store.GetInt("ini.Width"), 1280);
  EXPECT_EQ(store.GetInt("ini.Height"), 600);       // empty keeps the default
  EXPECT_FALSE(store.GetBool("ini.SideCut"));       // a word reads as 0
  EXPECT_TRUE(store.GetBool("ini.Frameless"));
  EXPECT_EQ(store.GetInt("ini.DebugLevel"), 0);     // hexadecimal reads as 0
  EXPECT_EQ(store.GetString("ini.Boot"), "start.iet");
  EXPECT_EQ(ConfiguredCharset(), Utf8);

  ini.Parse("[WINDOWS]\nWIDTH=1\n[WINDOWS]\nHEIGHT=2\n");
  ApplySystemIni(ini);
  EXPECT_EQ(store.GetInt("ini.Width"), 800); // only the last WINDOWS section counts
  EXPECT_EQ(store.GetInt("ini.Height"), 2);
  // The second Parse replaces the earlier content: with no CHARSET left, the charset falls back to
  // Shift_JIS.
  EXPECT_EQ(ConfiguredCharset(), ShiftJis);
}

TEST(Boot, SaveFolder) {
  setenv("XDG_DATA_HOME", "/data/home", 1);
  // An empty subfolder gives the game folder itself; backslashes become slashes; with 26 the
  // folder goes under XDG_DATA_HOME, while -1, -5 and 37 keep it under the game folder.
  EXPECT_EQ(ChooseSaveFolder("/g", "", 26), "/g");
  EXPECT_EQ(ChooseSaveFolder("/g", "save", -1), "/g/save");
  EXPECT_EQ(ChooseSaveFolder("/g", "save\\slot", -5), "/g/save/slot");
  EXPECT_EQ(ChooseSaveFolder("/g", "save", 26), "/data/home/save");
  EXPECT_EQ(ChooseSaveFolder("/g", "save", 37), "/g/save"); // no such folder here: the game folder
  unsetenv("XDG_DATA_HOME");
}

TEST(Boot, MainPackChoice) {
  // The process id keeps concurrent runs from sharing a folder.
  fs::path dir = fs::temp_directory_path() / ("orvanta-boot-" + std::to_string(getpid()));
  fs::create_directories(dir / "game");
  std::string program = (dir / "mygame").string(), game = (dir / "game").string();
  EXPECT_EQ(ChooseMainPack(program, game), program); // nothing there: the program itself
  std::ofstream(dir / "game" / "root.pfs") << "pf0";
  EXPECT_EQ(ChooseMainPack(program, game), game + "/root.pfs");
  std::ofstream(dir / "mygame.pfs") << "pf0";
  // A pack named after the program wins over game/root.pfs, which wins over the program itself.
  EXPECT_EQ(ChooseMainPack(program, game), (dir / "mygame.pfs").string());
  fs::remove_all(dir);
}
