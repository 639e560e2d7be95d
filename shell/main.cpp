// main.cpp — vexel's entry point: options, the data directory, and the backend to run on
// (the first of the table's).
#include <unistd.h>

#include <cstdio>
#include <string>

#include "assets/archive.h"
#include "shell/backend_table.h"
#include "shell/data_folder.h"
#include "shell/export/frame_export.h"
#include "shell/options.h"
#include "shell/export/render_export.h"
#include "shell/show_run.h"

namespace {
bool Exists(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

std::string ExecutableDirectory() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string p(buf, size_t(n));
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? "" : p.substr(0, slash);
}

// Beside the program, then where an installation keeps its data, then the current directory.
std::string FindDataDirectory() {
  const std::string exe = ExecutableDirectory();
  for (const std::string& dir : {exe, exe + "/../share/vexel"})
    if (!exe.empty() && Exists(dir + "/kwo.dat")) return dir;
  return "";
}
}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "vexel: %s\n\n%s", error.c_str(), UsageText());
    return 2;
  }
  if (options.mode == Options::Mode::Help) return std::fputs(UsageText(), stdout), 0;
  if (options.mode == Options::Mode::Version) return std::printf("vexel %s\n", VEXEL_VERSION), 0;
  DataDirectory = options.dataDir.empty() ? FindDataDirectory() : options.dataDir;
  // A folder the user named, and whatever folder an export reads, must hold both files. The
  // dialog run without options keeps the original's own error boxes.
  if (!options.dataDir.empty() || options.mode != Options::Mode::Show) {
    const std::string problem = DataFolderProblem(DataDirectory);
    if (!problem.empty()) return std::fprintf(stderr, "vexel: %s\n", problem.c_str()), 1;
  }

  if (options.mode == Options::Mode::Frame) return ExportFrame(options);
  if (options.mode == Options::Mode::ContactSheet) return ExportContactSheet(options);
  if (options.mode == Options::Mode::Render) return ExportRender(options);

  const ShowBackend* row = DefaultShowBackend();
  if (!row) {
    std::fprintf(stderr, "vexel: built without a display backend; use --frame, --render or --contact-sheet\n");
    return 1;
  }
  const ShowSettings settings = ShowSettingsFrom(options, DataDirectory);
  std::string reason;
  PlatformBackend* backend = row->create(settings, &reason);
  if (!backend) {
    std::fprintf(stderr,
                 "vexel: no display to play on (%s). Without a screen, render frames with "
                 "--frame ENTRY:MS --out FILE.png or record it with --render OUT.\n",
                 reason.c_str());
    return 1;
  }
  const int code = RunShow(*backend, row->wave(settings.silent), settings);
  row->destroy(backend);
  return code;
}
