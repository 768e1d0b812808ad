#include "document/FileOperations.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int Result(int ReturnValue) { return ReturnValue == 0 ? 0 : errno; }

}  // namespace

int TFileOperations::CreateNew(const std::string& Name, int& Fd) {
  Fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  return Fd >= 0 ? 0 : errno;
}

int TFileOperations::Write(int Fd, const char* Data, size_t Size, size_t& Written) {
  Written = 0;
  for (;;) {
    ssize_t n = ::write(Fd, Data, Size);
    if (n >= 0) {
      Written = static_cast<size_t>(n);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

int TFileOperations::Sync(int Fd) { return Result(::fsync(Fd)); }

int TFileOperations::Close(int Fd) { return Result(::close(Fd)); }

int TFileOperations::Move(const std::string& OldName, const std::string& NewName) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, OldName.c_str(), AT_FDCWD, NewName.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // A file system without the no-replace move: a hard link fails on a taken name; where there
  // are no hard links either, the name is tested first.
  if (::link(OldName.c_str(), NewName.c_str()) == 0) {
    ::unlink(OldName.c_str());
    return 0;
  }
  if (errno == EEXIST) return EEXIST;
  struct stat st {};
  if (::lstat(NewName.c_str(), &st) == 0) return EEXIST;
  return Result(::rename(OldName.c_str(), NewName.c_str()));
}

int TFileOperations::Link(const std::string& Existing, const std::string& NewName) {
  return Result(::link(Existing.c_str(), NewName.c_str()));
}

int TFileOperations::Replace(const std::string& OldName, const std::string& NewName) {
  return Result(::rename(OldName.c_str(), NewName.c_str()));
}

int TFileOperations::Delete(const std::string& Name) { return Result(::unlink(Name.c_str())); }

int TFileOperations::SyncDirectory(const std::string& Dir) {
  int fd = ::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = Result(::fsync(fd));
  ::close(fd);
  return error;
}

TFileOperations& SystemFileOperations() {
  // Holds no state: every call goes straight to the system.
  static TFileOperations system;
  return system;
}
