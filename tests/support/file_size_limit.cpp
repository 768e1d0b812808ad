/*
 * Lowers the soft file-size limit to ABytes and ignores SIGXFSZ while alive, restoring both saved
 * settings afterwards.
 */
#include "support/file_size_limit.h"

TFileSizeLimit::TFileSizeLimit(rlim_t ABytes) {
  getrlimit(RLIMIT_FSIZE, &FPrevious);
  FPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
  // Starting from the saved limit keeps the hard limit unchanged.
  rlimit small = FPrevious;
  small.rlim_cur = ABytes;
  setrlimit(RLIMIT_FSIZE, &small);
}

TFileSizeLimit::~TFileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &FPrevious);
  std::signal(SIGXFSZ, FPreviousHandler);
}
