// playlist.cpp — .m3u lists (one path a line, relative to the list) and the shuffled order.
#include "tools/vexel_xm/playlist.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <numeric>
#include <random>

// Supplies the songs of a list and the order to play them in. Reading appends to what songs
// already holds, and XmPlayOrder returns indices, so the song list itself is never rearranged.
bool XmReadPlaylist(const std::string& path, std::vector<std::string>* songs, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  const size_t slash = path.find_last_of('/');
  // The slash is kept, so "a.xm" in "lists/x.m3u" becomes "lists/a.xm"; a list without a folder
  // adds nothing.
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    size_t first = 0;
    while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) ++first;
    line.erase(0, first);
    if (line.empty() || line[0] == '#') continue;
    songs->push_back(line[0] == '/' ? line : folder + line);
  }
  return true;
}

std::vector<int> XmPlayOrder(int count, bool shuffle, uint64_t seed) {
  // A negative count gives an empty order.
  std::vector<int> order(size_t(std::max(count, 0)));
  std::iota(order.begin(), order.end(), 0);
  if (shuffle) std::shuffle(order.begin(), order.end(), std::mt19937_64(seed));
  return order;
}
