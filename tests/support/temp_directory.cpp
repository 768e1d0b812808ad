/*
 * Makes a unique directory under the system temp path with mkdtemp and switches into it.
 * Destruction switches back, then removes it.
 */
#include "support/temp_directory.h"

#include <stdlib.h>
#include <stdexcept>
#include <string>

TTempDirectory::TTempDirectory() {
  FPrevious = std::filesystem::current_path();
  std::string templ = (std::filesystem::temp_directory_path() / "quillmere-test-XXXXXX").string();
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  FPath = templ;
  std::filesystem::current_path(FPath);
}

TTempDirectory::~TTempDirectory() {
  // Leaving the directory before removing it keeps the process from being left in a deleted
  // directory.
  std::filesystem::current_path(FPrevious);
  std::error_code ec;
  std::filesystem::remove_all(FPath, ec);
}
