#include "document/DocumentFile.h"

#include "document/FileOperations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/ClassRegistry.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/Streaming.h"
#include "platform/StreamingParser.h"

namespace {

std::string Reason(int AError) { return std::strerror(AError); }

// Closes the descriptor on every path.
class TFileDescriptor {
public:
  TFileDescriptor(TFileOperations& AFiles, int AFd) : FFiles(AFiles), FFd(AFd) {}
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

std::string DirectoryOf(const std::string& AFileName) {
  size_t slash = AFileName.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return AFileName.substr(0, slash);
}

// Where the temporary files of a save stand, and how their names begin.
constexpr const char* kTemporaryDir = ".";
constexpr const char* kTemporaryPrefix = "vvf";
std::string TemporaryStart() { return std::string(kTemporaryDir) + "/" + kTemporaryPrefix; }

std::string TempFileName(const std::string& AStart, long long& ACounter) {
  for (;; ++ACounter) {
    std::string name = Format("%s%.5d.tmp", {AStart, ACounter});
    if (!FileExists(name)) return name;
  }
}

// Writes all of AText; 0 or the error number.
int WriteAll(TFileOperations& AFiles, int AFd, const std::string& AText) {
  size_t done = 0;
  while (done < AText.size()) {
    size_t written = 0;
    if (int error = AFiles.Write(AFd, AText.data() + done, AText.size() - done, written)) return error;
    done += written;
  }
  return 0;
}

// Creates the first free temporary file; one whose name turns out to be taken by something
// that is not a regular file (a directory, a link) is skipped rather than overwritten.
int CreateTemporaryFile(TFileOperations& AFiles, std::string& ATempName) {
  long long counter = 0;
  for (;; ++counter) {
    ATempName = TempFileName(TemporaryStart(), counter);
    int fd = -1;
    int error = AFiles.CreateNew(ATempName, fd);
    if (error == 0) return fd;
    if (error != EEXIST) throw EInOutError(Format("Cannot create file \"%s\": %s", {ATempName, Reason(error)}));
  }
}

// AText completely into a new temporary file, flushed to the disk; its name.
std::string WriteTemporaryFile(TFileOperations& AFiles, const std::string& AText) {
  std::string tempName;
  TFileDescriptor file(AFiles, CreateTemporaryFile(AFiles, tempName));
  int error = WriteAll(AFiles, file.Get(), AText);
  if (error == 0) error = AFiles.Sync(file.Get());
  int closeError = file.Close();
  if (error == 0) error = closeError;
  if (error != 0) {
    AFiles.Delete(tempName);
    throw EInOutError(Format("Cannot write file \"%s\": %s", {tempName, Reason(error)}));
  }
  return tempName;
}

[[noreturn]] void RefuseSave(const std::string& AFileName, const std::string& AReason) {
  throw EWriteError(Format("Cannot save \"%s\": %s", {AFileName, AReason}));
}

// Every guard of the reader (size, nesting, objects, values, strings) applies to the syntax
// pass, which creates no object: a text that pass refuses is not saved, so that whatever is
// saved can be read again. The size and the numbers of objects and values are told as the
// document's, not as a place in a text that the user never sees.
void CheckReadable(const std::string& AFileName, const std::string& AText) {
  const TTextLimits& limits = TextLimits();
  if (AText.size() > limits.TextSize)
    RefuseSave(AFileName, Format("the document's text takes %d bytes, but at most %d can be read back",
                                 {static_cast<long long>(AText.size()), static_cast<long long>(limits.TextSize)}));
  TTextCounts counts;
  try {
    counts = CountComponentText(AText);
  } catch (const EParserError& e) {
    RefuseSave(AFileName, "the document could not be read back: " + e.Message());
  }
  if (counts.Objects > limits.Objects)
    RefuseSave(AFileName, Format("the document holds %d objects, its root included, but at most %d can be read back",
                                 {static_cast<long long>(counts.Objects), static_cast<long long>(limits.Objects)}));
  if (counts.Values > limits.Values)
    RefuseSave(AFileName, Format("the document's text holds %d values (property lines, values and collection "
                                 "items), but at most %d can be read back",
                                 {static_cast<long long>(counts.Values), static_cast<long long>(limits.Values)}));
}

// The older backups shift up by one and the previous document becomes the first backup, then
// the new document takes the name. The previous document gets its backup name as a second
// name, and the new one replaces it in one step, so that the document's name never stands
// empty. Where the file system has no hard links (or the first backup's name is still taken)
// the previous document is moved to its backup name first. Returns 0 once the new document
// has the name, else the error of the step that kept it from the name (the final move, or that
// of the previous document to its backup name); the failed move or deletion of an older backup
// is not reported.
int InstallDocument(TFileOperations& AFiles, const std::string& ATempName, const std::string& AFileName) {
  if (!FileExists(AFileName)) return AFiles.Move(ATempName, AFileName);
  std::string firstBackup = RotateBackups(AFileName, 1, AFiles);
  if (AFiles.Link(AFileName, firstBackup) == 0) return AFiles.Replace(ATempName, AFileName);
  if (int error = AFiles.Move(AFileName, firstBackup)) return error;
  return AFiles.Move(ATempName, AFileName);
}

// Why the document's name could not be given to the new document. A move to a taken name only
// says that the name is taken; a directory standing there (or a link to one) is named as such.
std::string InstallFailure(const std::string& AFileName, int AError) {
  struct stat st {};
  if (AError == EEXIST && ::stat(AFileName.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) AError = EISDIR;
  return Reason(AError);
}

}  // namespace

bool FileExists(const std::string& AFileName) {
  struct stat st {};
  return ::stat(AFileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TClass FindComponentClass(std::string_view AClassName) { return GetClass(AClassName); }

std::string BackupName(const std::string& AFileName, int AGeneration) {
  if (AGeneration == 0) return AFileName;
  return Format("%s.bak.%d", {AFileName, AGeneration});
}

std::string RotateBackups(const std::string& AFileName, int AGeneration) {
  return RotateBackups(AFileName, AGeneration, SystemFileOperations());
}

std::string RotateBackups(const std::string& AFileName, int AGeneration, TFileOperations& AFiles) {
  std::string name = BackupName(AFileName, AGeneration);
  if (FileExists(name)) {
    if (AGeneration >= 10) AFiles.Delete(name);
    else AFiles.Move(name, RotateBackups(AFileName, AGeneration + 1, AFiles));
  }
  return name;
}

std::string GetTempFileName(const std::string& ADir, const std::string& APrefix) {
  long long counter = 0;
  return TempFileName(ADir + "/" + APrefix, counter);
}

TComponent* LoadDocument(const std::string& AFileName) {
  std::string text;
  {
    TFileDescriptor file(SystemFileOperations(), ::open(AFileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) throw EInOutError(Format("Cannot open file \"%s\": %s", {AFileName, Reason(errno)}));
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(file.Get(), buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        throw EInOutError(Format("Cannot read file \"%s\": %s", {AFileName, Reason(errno)}));
      }
      if (n == 0) break;
      text.append(buf, static_cast<size_t>(n));
      if (text.size() > TextLimits().TextSize)
        throw EInOutError(Format("Cannot read file \"%s\": it is larger than %d bytes",
                                 {AFileName, static_cast<long long>(TextLimits().TextSize)}));
    }
  }
  return ReadComponentFromTextStream(text, FindComponentClass, nullptr, nullptr);
}

void SaveDocument(const std::string& AFileName, TComponent* ARoot) {
  SaveDocument(AFileName, ARoot, SystemFileOperations());
}

void SaveDocument(const std::string& AFileName, TComponent* ARoot, TFileOperations& AFiles) {
  const std::string text = WriteComponentAsText(ARoot);
  CheckReadable(AFileName, text);
  std::string tempName = WriteTemporaryFile(AFiles, text);
  // The new document is complete on disk; now the generations move and it takes the name.
  int error = InstallDocument(AFiles, tempName, AFileName);
  AFiles.SyncDirectory(DirectoryOf(AFileName));
  if (DirectoryOf(AFileName) != kTemporaryDir) AFiles.SyncDirectory(kTemporaryDir);
  // The temporary file then holds the only copy of the new document: it stays, and is named.
  if (error != 0)
    throw EInOutError(Format("Cannot save \"%s\": the file could not be replaced (%s); the document is in \"%s\"",
                             {AFileName, InstallFailure(AFileName, error), tempName}));
}
