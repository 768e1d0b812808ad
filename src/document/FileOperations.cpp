#include "document/FileOperations.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace {

int Result(int ReturnValue) { return ReturnValue == 0 ? 0 : errno; }

// Whether the name still names the open file.
bool NamesFile(const std::string& Name, int Fd) {
  struct stat opened {
  }, named{};
  return ::fstat(Fd, &opened) == 0 && ::lstat(Name.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

}  // namespace

int TFileOperations::CreateNew(const std::string& Name, int& Fd) {
  Fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (Fd < 0) return errno;
  // Another save may have taken the new file for a stale one and deleted it before the lock
  // was held: the name is then free or someone else's, and the caller tries the next one. On a
  // file system without locks the file goes unlocked, and DeleteUnused leaves every file alone.
  int locked = 0;
  do locked = ::flock(Fd, LOCK_EX);
  while (locked != 0 && errno == EINTR);
  if (locked == 0 && !NamesFile(Name, Fd)) {
    ::close(Fd);
    Fd = -1;
    return EEXIST;
  }
  return 0;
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

int TFileOperations::DeleteUnused(const std::string& Name) {
  // Opened without following a link and without waiting on a pipe; the lock shows whether a
  // save still writes the file, and the name must still be the file that was locked.
  int fd = ::open(Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  int error = 0;
  if (::fstat(fd, &st) != 0) error = errno;
  else if (!S_ISREG(st.st_mode)) error = EISDIR;
  else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) error = errno == EWOULDBLOCK ? EBUSY : errno;
  else if (!NamesFile(Name, fd)) error = EBUSY;
  else error = Result(::unlink(Name.c_str()));
  ::close(fd);
  return error;
}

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
