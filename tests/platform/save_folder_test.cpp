#include "host/save_folder.hpp"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

namespace er {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts it back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct FolderCase {
  const char* name;
  std::optional<std::string> xdgDataHome;  // relative to the test's home ("=" + text: as it is); nullopt: unset
  std::string org, app;
  std::string expected;  // relative to the test's home
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class SaveFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(SaveFolder, StaysInTheDataFolder) {
  const FolderCase& c = GetParam();
  fs::path home = fs::temp_directory_path() / ("save_folder_test-" + std::to_string(getpid()) + "-" + c.name);
  fs::remove_all(home);
  fs::create_directories(home);
  ScopedEnv setHome("HOME", home.string());
  std::optional<std::string> xdg;
  if (c.xdgDataHome)
    xdg = c.xdgDataHome->empty()       ? ""
          : (*c.xdgDataHome)[0] == '=' ? c.xdgDataHome->substr(1)
                                       : (home / *c.xdgDataHome).string();
  ScopedEnv setXdg("XDG_DATA_HOME", xdg);

  fs::path dir = defaultSaveFolder(c.org, c.app, "escape-room");
  EXPECT_EQ(dir, home / c.expected);
  fs::remove_all(home);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SaveFolder,
    ::testing::Values(FolderCase{"Plain", std::nullopt, "maker", "game", ".local/share/maker/game"},
                      FolderCase{"XdgDataHome", "data", "maker", "game", "data/maker/game"},
                      FolderCase{"EmptyXdgDataHomeIsUnset", "", "maker", "game", ".local/share/maker/game"},
                      FolderCase{"OrgClimbsOut", std::nullopt, "../../..", "game", ".local/share/escape-room/game"},
                      FolderCase{"OrgWithASeparator", "data", "a/../../b", "game", "data/escape-room/game"},
                      FolderCase{"AppIsTheParent", "data", "maker", "..", "data/maker/escape-room"},
                      FolderCase{"EmptyNames", "data", "", "", "data/escape-room/escape-room"},
                      FolderCase{"RelativeXdgDataHomeIsIgnored", "=data", "maker", "game", ".local/share/maker/game"},
                      FolderCase{"AppNameTooLong", std::nullopt, "maker", std::string(256, 'a'),
                                 ".local/share/maker/escape-room"},
                      FolderCase{"AppNameAtTheLimit", std::nullopt, "maker", std::string(255, 'a'),
                                 ".local/share/maker/" + std::string(255, 'a')}),
    [](const auto& param) { return std::string(param.param.name); });

// Without a usable HOME the home folder comes from the password database;
// the save never lands in the current folder.
TEST(SaveFolderHome, UnsetOrRelativeHomeUsesThePasswordDatabase) {
  const passwd* pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  ScopedEnv noXdg("XDG_DATA_HOME", std::nullopt);
  for (std::optional<std::string> home :
       {std::optional<std::string>{}, std::optional<std::string>{""}, std::optional<std::string>{"relative/home"}}) {
    ScopedEnv setHome("HOME", home);
    EXPECT_EQ(defaultSaveFolder("maker", "game", "x"), fs::path(pw->pw_dir) / ".local/share/maker/game");
  }
}

}  // namespace
}  // namespace er
