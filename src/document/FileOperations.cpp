/*
 * Each operation of TFileOperations is carried out with one or a few POSIX calls, and every
 * failure is turned into the errno value while success gives 0. Move first tries a rename that
 * refuses to replace, then a hard link followed by removing the old name, and last a rename made
 * only after checking that the target name is free. SystemFileOperations hands out one
 * function-local static instance.
 */
#include "document/FileOperations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace {

// errno is read here, straight after the failed call, before another call can overwrite it.
int Result(int AReturnValue) { return AReturnValue == 0 ? 0 : errno; }

}  // namespace

int TFileOperations::CreateNew(const std::string& AName, int& AFd) {
  // O_EXCL makes creation fail with EEXIST when the name is taken; the 0666 mode is still narrowed
  // by the process umask.
  AFd = ::open(AName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  return AFd < 0 ? errno : 0;
}

int TFileOperations::Write(int AFd, const char* AData, size_t ASize, size_t& AWritten) {
  AWritten = 0;
  for (;;) {
    // One write call, which may write fewer than ASize bytes; only an interruption by a signal
    // (EINTR) is retried.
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
  // EINVAL or ENOSYS means the kernel or file system lacks the no-replace flag, so the fallbacks
  // are tried; any other error is the answer.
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
  // lstat rather than stat, so a dangling symbolic link also counts as a taken name.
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

int TFileOperations::SyncDirectory(const std::string& ADir) {
  int fd = ::open(ADir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  // The error of the directory's fsync is returned; the result of close is ignored.
  int error = Result(::fsync(fd));
  ::close(fd);
  return error;
}

TFileOperations& SystemFileOperations() {
  // Holds no state: every call goes straight to the system.
  static TFileOperations system;
  return system;
}
