#pragma once
// What a failed read or write of a file the player named (an export, an import, a backup)
// means to the player, from its errno.
#include <cerrno>
#include <string>

namespace qy {

inline std::string fileProblemText(int code) {
  switch (code) {
    case EACCES:
    case EPERM:
      return "没有权限";
    case ENOSPC:
    case EDQUOT:
      return "磁盘空间不足";
    case EROFS:
      return "位置只读";
    case EISDIR:
      return "该位置是文件夹";
    case ENOENT:
      return "文件或文件夹不存在";
    case ENOTDIR:
    case EEXIST:
      return "路径中有同名文件";
    case ELOOP:
    case ENAMETOOLONG:
      return "路径无效";
    case EFBIG:
      return "文件过大";
    case EIO:
      return "磁盘读写错误";
    default:
      return "读写出错";
  }
}

}  // namespace qy
