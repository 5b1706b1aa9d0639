#pragma once
// What the files of a folder whose names start with a prefix are: name -> kind and mode,
// inode, size, change time, and the bytes or link target where this user can read them. Equal
// snapshots mean nothing was written, replaced, moved or removed.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace qy::test {

inline std::map<std::string, std::string> folderSnapshot(const std::string& folder, const std::string& prefix) {
  std::map<std::string, std::string> out;
  for (auto& e : std::filesystem::directory_iterator(folder)) {
    std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    struct stat st {};
    ::lstat(e.path().c_str(), &st);
    std::string d = std::to_string(st.st_mode) + " " + std::to_string(st.st_ino) + " " + std::to_string(st.st_size) +
                    " " + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    if (S_ISLNK(st.st_mode)) {
      d += " -> " + std::filesystem::read_symlink(e.path()).string();
    } else if (S_ISDIR(st.st_mode)) {
      d += " folder of " + std::to_string(std::distance(std::filesystem::directory_iterator(e.path()), {}));
    } else if (!S_ISREG(st.st_mode)) {
      d += " (not a file)";  // a pipe or a device is never opened: a read could wait forever
    } else if (std::ifstream in(e.path(), std::ios::binary); in) {
      std::ostringstream bytes;
      bytes << in.rdbuf();
      d += ' ' + bytes.str();
    } else {
      d += " (unreadable)";
    }
    out[name] = d;
  }
  return out;
}

}  // namespace qy::test
