// data_folder.cpp — checks the data folder for kwo.dat and kwo.xm before a show or an export
// starts, so that a wrong --data gives one line instead of a failed set-up's aftermath.
#include "shell/data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

std::string DataFolderProblem(const std::string& dir) {
  const std::string named = dir.empty() ? "the current directory" : "the data folder \"" + dir + "\"";
  struct stat st;
  if (!dir.empty() && (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
    return named + " does not exist (it should hold kwo.dat and kwo.xm)";
  std::string missing;
  for (const char* name : {"kwo.dat", "kwo.xm"}) {
    const std::string path = dir.empty() ? std::string(name) : dir + "/" + name;
    if (access(path.c_str(), R_OK) == 0) continue;
    missing += missing.empty() ? "no " : " and no ";
    missing += name;
  }
  if (missing.empty()) return "";
  return missing + " in " + named;
}
