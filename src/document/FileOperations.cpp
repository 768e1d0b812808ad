#include "document/FileOperations.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace {

int Result(int AReturnValue) { return AReturnValue == 0 ? 0 : errno; }

// Whether the name still names the open file.
bool NamesFile(const std::string& AName, int AFd) {
  struct stat opened {
  }, named{};
  return ::fstat(AFd, &opened) == 0 && ::lstat(AName.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

}  // namespace

int TFileOperations::CreateNew(const std::string& AName, int& AFd) {
  AFd = ::open(AName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (AFd < 0) return errno;
  // Another save may have taken the new file for a stale one and deleted it before the lock
  // was held: the name is then free or someone else's, and the caller tries the next one. On a
  // file system without locks the file goes unlocked, and DeleteUnused leaves every file alone.
  int locked = 0;
  do locked = ::flock(AFd, LOCK_EX);
  while (locked != 0 && errno == EINTR);
  if (locked == 0 && !NamesFile(AName, AFd)) {
    ::close(AFd);
    AFd = -1;
    return EEXIST;
  }
  return 0;
}

int TFileOperations::Write(int AFd, const char* AData, size_t ASize, size_t& AWritten) {
  AWritten = 0;
  for (;;) {
    ssize_t n = ::write(AFd, AData, ASize);
    if (n >= 0) {
      AWritten = static_cast<size_t>(n);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

int TFileOperations::Sync(int AFd) { return Result(::fsync(AFd)); }

int TFileOperations::Close(int AFd) { return Result(::close(AFd)); }

int TFileOperations::Move(const std::string& AOldName, const std::string& ANewName) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, AOldName.c_str(), AT_FDCWD, ANewName.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // A file system without the no-replace move: a hard link fails on a taken name; where there
  // are no hard links either, the name is tested first.
  if (::link(AOldName.c_str(), ANewName.c_str()) == 0) {
    ::unlink(AOldName.c_str());
    return 0;
  }
  if (errno == EEXIST) return EEXIST;
  struct stat st {};
  if (::lstat(ANewName.c_str(), &st) == 0) return EEXIST;
  return Result(::rename(AOldName.c_str(), ANewName.c_str()));
}

int TFileOperations::Link(const std::string& AExisting, const std::string& ANewName) {
  return Result(::link(AExisting.c_str(), ANewName.c_str()));
}

int TFileOperations::Replace(const std::string& AOldName, const std::string& ANewName) {
  return Result(::rename(AOldName.c_str(), ANewName.c_str()));
}

int TFileOperations::Delete(const std::string& AName) { return Result(::unlink(AName.c_str())); }

int TFileOperations::DeleteUnused(const std::string& AName) {
  // Opened without following a link and without waiting on a pipe; the lock shows whether a
  // save still writes the file, and the name must still be the file that was locked.
  int fd = ::open(AName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  int error = 0;
  if (::fstat(fd, &st) != 0) error = errno;
  else if (!S_ISREG(st.st_mode)) error = EISDIR;
  else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) error = errno == EWOULDBLOCK ? EBUSY : errno;
  else if (!NamesFile(AName, fd)) error = EBUSY;
  else error = Result(::unlink(AName.c_str()));
  ::close(fd);
  return error;
}

int TFileOperations::SyncDirectory(const std::string& ADir) {
  int fd = ::open(ADir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
