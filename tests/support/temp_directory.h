#pragma once
// A fresh, empty directory made the current directory while the object lives; the previous
// current directory is restored and the directory removed with everything in it at the end.
#include <filesystem>

class TTempDirectory {
public:
  TTempDirectory();
  ~TTempDirectory();
  TTempDirectory(const TTempDirectory&) = delete;
  TTempDirectory& operator=(const TTempDirectory&) = delete;
  const std::filesystem::path& Path() const { return FPath; }

private:
  std::filesystem::path FPath;
  std::filesystem::path FPrevious;
};
