#pragma once
// A small limit on the size of the files this process writes, while the object lives, so that a
// write fails with EFBIG (a limit applies to root as well, where permission bits do not).
// SIGXFSZ is ignored meanwhile, so the write returns its error instead of ending the process;
// the previous limit and handler are restored at the end.
#include <sys/resource.h>
#include <csignal>

class TFileSizeLimit {
public:
  explicit TFileSizeLimit(rlim_t ABytes);
  ~TFileSizeLimit();
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
  rlimit FPrevious{};
  void (*FPreviousHandler)(int) = SIG_DFL;
};
