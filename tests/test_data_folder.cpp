// test_data_folder.cpp — a data folder without kwo.dat or kwo.xm is named in one line, and the
// program stops there with status 1 in every mode instead of failing later.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/data_folder.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

fs::path Folder(const std::string& name, bool dat, bool xm) {
  const fs::path dir = fs::path(ScratchPath("vexel_data_" + name));
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (dat) std::ofstream(dir / "kwo.dat") << "x";
  if (xm) std::ofstream(dir / "kwo.xm") << "x";
  return dir;
}

TEST(DataFolder, NamesTheFolderAndWhatItLacks) {
  struct Case {
    const char* name;
    bool dat, xm;
    const char* want;  // empty: nothing to say
  };
  const Case cases[] = {
      {"both", true, true, ""},
      {"nodat", false, true, "no kwo.dat in the data folder"},
      {"noxm", true, false, "no kwo.xm in the data folder"},
      {"none", false, false, "no kwo.dat and no kwo.xm in the data folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = Folder(c.name, c.dat, c.xm);
    const std::string problem = DataFolderProblem(dir.string());
    if (*c.want == '\0') {
      EXPECT_EQ(problem, "");
      continue;
    }
    EXPECT_EQ(problem.find(c.want), 0u) << problem;
    EXPECT_NE(problem.find("\"" + dir.string() + "\""), std::string::npos) << problem;
  }
  const std::string gone = DataFolderProblem("/nonexistent/vexel");
  EXPECT_NE(gone.find("\"/nonexistent/vexel\" does not exist"), std::string::npos) << gone;
}

// The program itself, in each mode: status 1 and a single line on stderr, before any set-up.
TEST(DataFolder, TheProgramStopsWithOneLineInEveryMode) {
  const std::string vexel = std::string(VEXEL_BINARY_DIR) + "/vexel";
  if (!fs::exists(vexel)) GTEST_SKIP() << "vexel is not built";
  const fs::path dir = Folder("program", true, false);
  const fs::path out = fs::path(ScratchPath("vexel_data_out"));
  const std::string modes[] = {"--frame 9:100 --out " + (out / "f.png").string(),
                               "--contact-sheet " + (out / "s.png").string(), "--render " + out.string(),
                               "--window", "--fullscreen --silent", ""};
  for (const std::string& mode : modes) {
    SCOPED_TRACE(mode);
    fs::remove_all(out);
    // With no display to fall back on, a check that let the windowed modes through fails fast.
    const std::string command = "SDL_VIDEODRIVER=dummy " + vexel + " --data " + dir.string() + " " + mode + " 2>&1 >/dev/null";
    std::string output;
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) output += buffer;
    const int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(output, "vexel: no kwo.xm in the data folder \"" + dir.string() + "\"\n");
    EXPECT_FALSE(fs::exists(out));
  }
}

}  // namespace
