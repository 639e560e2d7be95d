// scratch.h — where a test writes its scratch files: inside its own build tree, not in the
// shared temporary folder, so that the sanitizer build whose tests the checks run beside this
// one never writes the same file at the same time. Header-only: the player's tests link no
// support library.
#pragma once
#include <filesystem>
#include <string>

inline std::string ScratchPath(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(VEXEL_BINARY_DIR) / "test_scratch";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}
