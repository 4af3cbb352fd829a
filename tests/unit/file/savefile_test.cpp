#include "TempDir.h"
#include "file/SaveFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sched.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orvanta;
namespace fs = std::filesystem;

namespace {

std::string Le(int32_t v) {
  return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Names in the folder other than keep: a leftover temporary shows here.
std::vector<std::string> Others(const std::string& dir, const std::string& keep) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename() != keep) out.push_back(e.path().filename());
  return out;
}

// Runs body in a child process (so limits and namespaces stay there);
// the child's exit code: 0 passed, 77 could not set up, else a failure.
int InChild(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

const std::string kOld = "BOWS" + Le(1000) + "the old slot";

// A write that fails must leave slot.dat as kOld and nothing beside it.
int ExpectFailedWrite(const std::string& dir, size_t bodySize) {
  std::string body(bodySize, 'x'), error;
  if (!WriteSaveFile(dir + "/slot.dat", 'S', body.data(), body.size(), error)) return 1;
  if (error.empty() || error.find('\n') != std::string::npos) return 2;
  if (Slurp(dir + "/slot.dat") != kOld) return 3;
  if (!Others(dir, "slot.dat").empty()) return 4;
  return 0;
}

} // namespace

TEST(SaveFile, HeaderDecidesWhatIsRead) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string bytes;
    bool fails;
  } cases[] = {
      {"1000", "BOWG" + Le(1000) + "body", false},
      {"1099", "BOWX" + Le(1099) + "body", false},
      {"999", "BOWG" + Le(999) + "body", true},
      {"1100", "BOWG" + Le(1100) + "body", true},
      {"-1000", "BOWG" + Le(-1000) + "body", true},
      {"no BOW", "BOXG" + Le(1000) + "body", true},
      {"7 bytes", std::string("BOWG\xe8\x03\x00", 7), true},
      {"header only", "BOWS" + Le(1000), false},
      {"any type byte", "BOW\x7f" + Le(1000) + "body", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir::Write("f.dat", c.bytes);
    char type = '?';
    std::vector<uint8_t> body = {1};
    ASSERT_EQ(ReadSaveFile("f.dat", type, body), c.fails);
    if (!c.fails) {
      EXPECT_EQ(type, c.bytes[3]);
      EXPECT_EQ(std::string(body.begin(), body.end()), c.bytes.substr(8));
    }
  }
  char type;
  std::vector<uint8_t> body;
  EXPECT_TRUE(ReadSaveFile("missing.dat", type, body));
  fs::create_directory("folder.dat");
  EXPECT_TRUE(ReadSaveFile("folder.dat", type, body));
}

TEST(SaveFile, WritesHeaderAndBodyMakingFolders) {
  TempDir dir;
  std::string error;
  const std::string body("\x00\x01zz", 4);
  ASSERT_FALSE(WriteSaveFile("save\\sub/slot1.dat", 'S', body.data(), body.size(), error))
      << error;
  EXPECT_EQ(Slurp("save/sub/slot1.dat"), "BOWS" + Le(1000) + body);
  EXPECT_TRUE(Others("save/sub", "slot1.dat").empty());
  // Overwrites, and reads back.
  ASSERT_FALSE(WriteSaveFile("save/sub/slot1.dat", 'G', "new", 3, error));
  char type;
  std::vector<uint8_t> got;
  ASSERT_FALSE(ReadSaveFile("save/sub/slot1.dat", type, got));
  EXPECT_EQ(type, 'G');
  EXPECT_EQ(std::string(got.begin(), got.end()), "new");
  EXPECT_TRUE(Others("save/sub", "slot1.dat").empty());
}

// A body larger than the file-size limit: the write stops halfway. The
// signal the limit raises (which ends a process by default) is held back
// by the write, and an ignored one changes nothing either.
TEST(SaveFile, SizeLimitKeepsTheOldFile) {
  for (bool ignore : {false, true}) {
    SCOPED_TRACE(ignore ? "SIGXFSZ ignored" : "SIGXFSZ default");
    TempDir dir;
    fs::create_directory("d");
    TempDir::Write("d/slot.dat", kOld);
    int rc = InChild([ignore] {
      std::signal(SIGXFSZ, ignore ? SIG_IGN : SIG_DFL);
      rlimit lim{4096, 4096};
      if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 77;
      int failed = ExpectFailedWrite("d", 100000);
      // The next write that fits goes through.
      std::string error;
      if (!failed && WriteSaveFile("d/slot.dat", 'S', "new", 3, error)) failed = 5;
      return failed;
    });
    EXPECT_EQ(rc, 0);
  }
}

// A folder the process may not write to.
TEST(SaveFile, ReadOnlyFolderKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TempDir dir;
  fs::create_directory("d");
  TempDir::Write("d/slot.dat", kOld);
  chmod("d", 0555);
  int rc = ExpectFailedWrite("d", 10);
  chmod("d", 0755);
  EXPECT_EQ(rc, 0);
}

// The target is a folder holding a file: the rename fails after the
// temporary file was written in full.
TEST(SaveFile, FailedRenameLeavesNoTemporary) {
  TempDir dir;
  fs::create_directories("d/slot.dat");
  TempDir::Write("d/slot.dat/inside", "x");
  std::string error;
  EXPECT_TRUE(WriteSaveFile("d/slot.dat", 'S', "abc", 3, error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(Others("d", "slot.dat").empty());
  EXPECT_EQ(Slurp("d/slot.dat/inside"), "x");
}

// A full disk: a 64 KiB tmpfs mounted in a private mount namespace of a
// child process (an unprivileged user namespace where root is not needed).
TEST(SaveFile, FullDiskKeepsTheOldFile) {
  TempDir dir;
  fs::create_directory("d");
  int rc = InChild([] {
    if (geteuid() != 0 && unshare(CLONE_NEWUSER) != 0) return 77;
    if (unshare(CLONE_NEWNS) != 0) return 77;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
    if (mount("tmpfs", "d", "tmpfs", 0, "size=64k") != 0) return 77;
    TempDir::Write("d/slot.dat", kOld);
    if (Slurp("d/slot.dat") != kOld) return 77;
    return ExpectFailedWrite("d", 1 << 20);
  });
  if (rc == 77) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(rc, 0);
}
