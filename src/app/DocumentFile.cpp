#include "app/DocumentFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ClassRegistry.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/Streaming.h"
#include "platform/StreamingParser.h"

namespace {

std::string Reason(int Error) { return std::strerror(Error); }

// Closes the descriptor on every path.
class TFileDescriptor {
public:
  explicit TFileDescriptor(int Fd) : FFd(Fd) {}
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  ~TFileDescriptor() {
    if (FFd >= 0) ::close(FFd);
  }
  int Get() const { return FFd; }
  // Closes now and reports the result (0, or the error number).
  int Close() {
    int fd = FFd;
    FFd = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

private:
  int FFd;
};

// Moves a file; fails (false) when the new name is taken, so that no file is ever replaced.
bool RenameFile(const std::string& OldName, const std::string& NewName) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, OldName.c_str(), AT_FDCWD, NewName.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // A file system without the no-replace move: a hard link fails on a taken name; where there
  // are no hard links either, the name is tested first.
  if (::link(OldName.c_str(), NewName.c_str()) == 0) {
    ::unlink(OldName.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  struct stat st {};
  if (::lstat(NewName.c_str(), &st) == 0) return false;
  return ::rename(OldName.c_str(), NewName.c_str()) == 0;
}

bool DeleteFile(const std::string& FileName) { return ::unlink(FileName.c_str()) == 0; }

std::string DirectoryOf(const std::string& FileName) {
  size_t slash = FileName.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return FileName.substr(0, slash);
}

// Makes the renames in a directory durable.
void SyncDirectory(const std::string& Dir) {
  int fd = ::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string TempFileName(const std::string& Start, long long& Counter) {
  for (;; ++Counter) {
    std::string name = Format("%s%.5d.tmp", {Start, Counter});
    if (!FileExists(name)) return name;
  }
}

// Writes all of Text; 0 or the error number.
int WriteAll(int Fd, const std::string& Text) {
  size_t done = 0;
  while (done < Text.size()) {
    ssize_t n = ::write(Fd, Text.data() + done, Text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

bool FileExists(const std::string& FileName) {
  struct stat st {};
  return ::stat(FileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TClass FindComponentClass(std::string_view ClassName) { return GetClass(ClassName); }

std::string BackupName(const std::string& FileName, int N) {
  if (N == 0) return FileName;
  return Format("%s.bak.%d", {FileName, N});
}

std::string RotateBackups(const std::string& FileName, int N) {
  std::string name = BackupName(FileName, N);
  if (FileExists(name)) {
    if (N >= 10) DeleteFile(name);
    else RenameFile(name, RotateBackups(FileName, N + 1));
  }
  return name;
}

std::string GetTempFileName(const std::string& Dir, const std::string& Prefix) {
  long long counter = 0;
  return TempFileName(Dir + "/" + Prefix, counter);
}

TComponent* LoadDocument(const std::string& FileName) {
  std::string text;
  {
    TFileDescriptor file(::open(FileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) throw EInOutError(Format("Cannot open file \"%s\": %s", {FileName, Reason(errno)}));
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(file.Get(), buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        throw EInOutError(Format("Cannot read file \"%s\": %s", {FileName, Reason(errno)}));
      }
      if (n == 0) break;
      text.append(buf, static_cast<size_t>(n));
      if (text.size() > kMaxDocumentTextSize)
        throw EInOutError(Format("Cannot read file \"%s\": it is larger than %d bytes",
                                 {FileName, static_cast<long long>(kMaxDocumentTextSize)}));
    }
  }
  return ReadComponentFromTextStream(text, FindComponentClass, nullptr, nullptr);
}

void SaveDocument(const std::string& FileName, TComponent* Root) {
  std::string text = WriteComponentAsText(Root);

  // The first free temporary name; one that turns out to be taken by something that is not a
  // regular file (a directory, a link) is skipped rather than overwritten.
  long long counter = 0;
  std::string tempName;
  int fd = -1;
  for (;; ++counter) {
    tempName = TempFileName(std::string(".") + "/" + "vvf", counter);
    fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) break;
    if (errno != EEXIST) throw EInOutError(Format("Cannot create file \"%s\": %s", {tempName, Reason(errno)}));
  }

  TFileDescriptor file(fd);
  int error = WriteAll(file.Get(), text);
  if (error == 0 && ::fsync(file.Get()) != 0) error = errno;
  int closeError = file.Close();
  if (error == 0) error = closeError;
  if (error != 0) {
    ::unlink(tempName.c_str());
    throw EInOutError(Format("Cannot write file \"%s\": %s", {tempName, Reason(error)}));
  }

  // The new document is complete on disk; now the generations move and it takes the name.
  RotateBackups(FileName, 0);
  RenameFile(tempName, FileName);
  SyncDirectory(DirectoryOf(FileName));
  if (DirectoryOf(FileName) != ".") SyncDirectory(".");
}
