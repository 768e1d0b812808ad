#include "document/DocumentFile.h"

#include "document/FileOperations.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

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
  TFileDescriptor(TFileOperations& Files, int Fd) : FFiles(Files), FFd(Fd) {}
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  ~TFileDescriptor() {
    if (FFd >= 0) FFiles.Close(FFd);
  }
  int Get() const { return FFd; }
  // Closes now and reports the result (0, or the error number).
  int Close() {
    int fd = FFd;
    FFd = -1;
    return FFiles.Close(fd);
  }

private:
  TFileOperations& FFiles;
  int FFd;
};

std::string DirectoryOf(const std::string& FileName) {
  size_t slash = FileName.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return FileName.substr(0, slash);
}

// Where the temporary files of a save stand, and how their names begin.
constexpr const char* kTemporaryDir = ".";
constexpr const char* kTemporaryPrefix = "vvf";
std::string TemporaryStart() { return std::string(kTemporaryDir) + "/" + kTemporaryPrefix; }

std::string TempFileName(const std::string& Start, long long& Counter) {
  for (;; ++Counter) {
    std::string name = Format("%s%.5d.tmp", {Start, Counter});
    if (!FileExists(name)) return name;
  }
}

// Writes all of Text; 0 or the error number.
int WriteAll(TFileOperations& Files, int Fd, const std::string& Text) {
  size_t done = 0;
  while (done < Text.size()) {
    size_t written = 0;
    if (int error = Files.Write(Fd, Text.data() + done, Text.size() - done, written)) return error;
    done += written;
  }
  return 0;
}

// Creates the first free temporary file; one whose name turns out to be taken by something
// that is not a regular file (a directory, a link) is skipped rather than overwritten.
int CreateTemporaryFile(TFileOperations& Files, std::string& TempName) {
  long long counter = 0;
  for (;; ++counter) {
    TempName = TempFileName(TemporaryStart(), counter);
    int fd = -1;
    int error = Files.CreateNew(TempName, fd);
    if (error == 0) return fd;
    if (error != EEXIST) throw EInOutError(Format("Cannot create file \"%s\": %s", {TempName, Reason(error)}));
  }
}

// Text completely into a new temporary file, flushed to the disk; its name.
std::string WriteTemporaryFile(TFileOperations& Files, const std::string& Text) {
  std::string tempName;
  TFileDescriptor file(Files, CreateTemporaryFile(Files, tempName));
  int error = WriteAll(Files, file.Get(), Text);
  if (error == 0) error = Files.Sync(file.Get());
  int closeError = file.Close();
  if (error == 0) error = closeError;
  if (error != 0) {
    Files.Delete(tempName);
    throw EInOutError(Format("Cannot write file \"%s\": %s", {tempName, Reason(error)}));
  }
  return tempName;
}

// Whether a name in the temporary files' directory is one that a save gives: the prefix, the
// counter as "%.5d" writes it (at least five digits, a leading zero only in five), ".tmp".
bool IsTemporaryFileName(std::string_view Name) {
  const std::string_view prefix = kTemporaryPrefix, suffix = ".tmp";
  if (!Name.starts_with(prefix) || !Name.ends_with(suffix)) return false;
  std::string_view digits = Name.substr(prefix.size(), Name.size() - prefix.size() - suffix.size());
  if (digits.size() < 5 || (digits.size() > 5 && digits[0] == '0')) return false;
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Deletes the temporary files that earlier saves left when they were stopped: regular files
// only, never through a link, and none that a save still has open (another process may be
// saving in the same directory), nor Keep. Failures are not reported.
void RemoveStaleTemporaryFiles(TFileOperations& Files, const std::string& Keep) {
  std::vector<std::string> stale;
  if (DIR* dir = ::opendir(kTemporaryDir)) {
    while (const dirent* entry = ::readdir(dir)) {
      std::string name = std::string(kTemporaryDir) + "/" + entry->d_name;
      if (IsTemporaryFileName(entry->d_name) && name != Keep) stale.push_back(std::move(name));
    }
    ::closedir(dir);
  }
  for (const std::string& name : stale) Files.DeleteUnused(name);
}

// Every guard of the reader (size, nesting, objects, values, strings) applies to the syntax
// pass, which creates no object: a text that pass refuses is not saved, so that whatever is
// saved can be read again.
void CheckReadable(const std::string& FileName, const std::string& Text) {
  try {
    ParseComponentText(Text);
  } catch (const EParserError& e) {
    throw EWriteError(Format("Cannot save \"%s\": the document could not be read back: %s", {FileName, e.Message()}));
  }
}

// The older backups shift up by one and the previous document becomes the first backup, then
// the new document takes the name. The previous document gets its backup name as a second
// name, and the new one replaces it in one step, so that the document's name never stands
// empty. Where the file system has no hard links (or the first backup's name is still taken)
// the previous document is moved to its backup name first. A failed step is not reported;
// when the previous document keeps its name, the new one stays in the temporary file.
void InstallDocument(TFileOperations& Files, const std::string& TempName, const std::string& FileName) {
  if (!FileExists(FileName)) {
    Files.Move(TempName, FileName);
    return;
  }
  std::string firstBackup = RotateBackups(FileName, 1, Files);
  if (Files.Link(FileName, firstBackup) == 0) {
    Files.Replace(TempName, FileName);
    return;
  }
  Files.Move(FileName, firstBackup);
  Files.Move(TempName, FileName);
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
  return RotateBackups(FileName, N, SystemFileOperations());
}

std::string RotateBackups(const std::string& FileName, int N, TFileOperations& Files) {
  std::string name = BackupName(FileName, N);
  if (FileExists(name)) {
    if (N >= 10) Files.Delete(name);
    else Files.Move(name, RotateBackups(FileName, N + 1, Files));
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
    TFileDescriptor file(SystemFileOperations(), ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC));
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
      if (text.size() > TextLimits().TextSize)
        throw EInOutError(Format("Cannot read file \"%s\": it is larger than %d bytes",
                                 {FileName, static_cast<long long>(TextLimits().TextSize)}));
    }
  }
  return ReadComponentFromTextStream(text, FindComponentClass, nullptr, nullptr);
}

void SaveDocument(const std::string& FileName, TComponent* Root) {
  SaveDocument(FileName, Root, SystemFileOperations());
}

void SaveDocument(const std::string& FileName, TComponent* Root, TFileOperations& Files) {
  const std::string text = WriteComponentAsText(Root);
  CheckReadable(FileName, text);
  std::string tempName = WriteTemporaryFile(Files, text);
  // The new document is complete on disk; now the generations move and it takes the name.
  InstallDocument(Files, tempName, FileName);
  Files.SyncDirectory(DirectoryOf(FileName));
  if (DirectoryOf(FileName) != kTemporaryDir) Files.SyncDirectory(kTemporaryDir);
  // Saved: what stopped saves left behind can go. A temporary file that is still there holds
  // the new document, whose move failed; then nothing is removed.
  if (!FileExists(tempName)) RemoveStaleTemporaryFiles(Files, tempName);
}
