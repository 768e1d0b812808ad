/*
 * Checks the document file routines: backup and temporary names, rotation of numbered backups,
 * saving through a temporary file, and loading with its error messages. Each fixture test makes a
 * new directory under /tmp, makes it current and registers TDataModule and TComponent, so relative
 * names land there. TearDown goes back and removes the directory. Helpers write and read whole
 * files, list the directory and count open descriptors. With these, a save's results can be
 * compared byte for byte and a load can be checked to close what it opens.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/DocumentFile.h"
#include "platform/ClassRegistry.h"
#include "platform/DataModule.h"
#include "platform/Exceptions.h"

namespace {

const char* const kFile = "vvariablefractal.vvf";

// Each test runs in a fresh temporary current directory.
class DocumentFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    FOldDir = cwd;
    // mkdtemp replaces the six X's with a unique suffix and creates the directory, failing with
    // nullptr if it cannot.
    char templ[] = "/tmp/qm_document_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    FDir = templ;
    ASSERT_EQ(chdir(FDir.c_str()), 0);
    RegisterClasses({TDataModule::StaticClass(), TComponent::StaticClass()});
  }
  void TearDown() override {
    UnRegisterClass(TComponent::StaticClass());
    ASSERT_EQ(chdir(FOldDir.c_str()), 0);
    std::filesystem::remove_all(FDir);
  }

  static void Put(const std::string& Name, const std::string& Content) {
    std::ofstream(Name, std::ios::binary) << Content;
  }
  static std::string Get(const std::string& Name) {
    std::ifstream in(Name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The names in the current directory, sorted.
  static std::vector<std::string> Files() {
    std::vector<std::string> names;
    // readdir also gives "." and "..", which are dropped. It returns entries in no fixed order,
    // hence the sort.
    DIR* d = opendir(".");
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
  }
  static int OpenDescriptors() {
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    while (readdir(d)) ++n;
    closedir(d);
    return n;
  }
  // A document whose text names its one component, so that saves can be told apart.
  static TOwnedPtr<TDataModule> Document(const std::string& ChildName) {
    TOwnedPtr<TDataModule> root(new TDataModule(nullptr));
    (new TComponent(root.get()))->SetName(ChildName);
    return root;
  }
  static std::string TextOf(const std::string& ChildName) {
    // These are the exact bytes a save must produce: CRLF line ends, two spaces of indent per
    // level, and Height and Width written as 0.
    return "object TDataModule\r\n  Height = 0\r\n  Width = 0\r\n  object " + ChildName +
           ": TComponent\r\n  end\r\nend\r\n";
  }

  std::string FOldDir;
  std::string FDir;
};

TEST(DocumentFileNames, BackupAndTemporaryNames) {
  // Generation 0 is the document itself. Generation N from 1 up appends ".bak.N" with no zero
  // padding, so 10 gives ".bak.10".
  EXPECT_EQ(BackupName(kFile, 0), kFile);
  EXPECT_EQ(BackupName(kFile, 1), "vvariablefractal.vvf.bak.1");
  EXPECT_EQ(BackupName(kFile, 10), "vvariablefractal.vvf.bak.10");
}

TEST_F(DocumentFileTest, TemporaryNameIsTheFirstFreeCounterAndDirectoriesDoNotCount) {
  // The name is the directory, "/", the prefix, a five-digit counter and ".tmp". The counter is
  // the first one for which no file exists.
  EXPECT_EQ(GetTempFileName(".", "vvf"), "./vvf00000.tmp");
  Put("vvf00000.tmp", "stale");
  EXPECT_EQ(GetTempFileName(".", "vvf"), "./vvf00001.tmp");
  ASSERT_EQ(mkdir("vvf00001.tmp", 0777), 0);
  // FileExists is false for a directory, so the directory vvf00001.tmp does not move the counter
  // on. The same name comes back even though nothing can be created there.
  EXPECT_FALSE(FileExists("vvf00001.tmp"));
  EXPECT_EQ(GetTempFileName(".", "vvf"), "./vvf00001.tmp");
}

TEST_F(DocumentFileTest, FirstSaveMakesNoBackupAndSecondSaveMakesOne) {
  // With no earlier file there is nothing to rotate, so the listing shows the document alone: no
  // backup and no leftover temporary file.
  SaveDocument(kFile, Document("First").get());
  EXPECT_EQ(Files(), (std::vector<std::string>{kFile}));
  EXPECT_EQ(Get(kFile), TextOf("First"));
  SaveDocument(kFile, Document("Second").get());
  EXPECT_EQ(Files(), (std::vector<std::string>{kFile, "vvariablefractal.vvf.bak.1"}));
  EXPECT_EQ(Get(kFile), TextOf("Second"));
  EXPECT_EQ(Get("vvariablefractal.vvf.bak.1"), TextOf("First"));
}

TEST_F(DocumentFileTest, SavingTwiceWithoutChangesGivesIdenticalGenerations) {
  auto root = Document("Same");
  SaveDocument(kFile, root.get());
  SaveDocument(kFile, root.get());
  // The second save moves the first file to .bak.1 and writes the same text again, so the two
  // generations match byte for byte.
  EXPECT_EQ(Get(kFile), Get(BackupName(kFile, 1)));
}

TEST_F(DocumentFileTest, WithTenBackupsTheOldestIsDeletedAndTheRestShift) {
  Put(kFile, "gen0");
  for (int n = 1; n <= 10; ++n) Put(BackupName(kFile, n), "gen" + std::to_string(n));
  SaveDocument(kFile, Document("New").get());
  EXPECT_EQ(Get(kFile), TextOf("New"));
  // Every generation moves up by one. The old .bak.10 is deleted rather than becoming .bak.11, so
  // 11 files remain: the document and ten backups.
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(Get(BackupName(kFile, n)), "gen" + std::to_string(n - 1)) << n;
  EXPECT_FALSE(FileExists(BackupName(kFile, 11)));
  EXPECT_EQ(Files().size(), 11u);
}

TEST_F(DocumentFileTest, RotationStopsAtTheFirstGap) {
  Put(kFile, "gen0");
  Put(BackupName(kFile, 1), "gen1");
  Put(BackupName(kFile, 3), "gen3");
  // The name returned is the one to write next. gen0 moves to .bak.1 and gen1 to .bak.2, which was
  // free, so rotation stops there and .bak.3 is left as it was.
  EXPECT_EQ(RotateBackups(kFile, 0), kFile);
  EXPECT_FALSE(FileExists(kFile));
  EXPECT_EQ(Get(BackupName(kFile, 1)), "gen0");
  EXPECT_EQ(Get(BackupName(kFile, 2)), "gen1");
  EXPECT_EQ(Get(BackupName(kFile, 3)), "gen3");
  EXPECT_FALSE(FileExists(BackupName(kFile, 4)));
}

TEST_F(DocumentFileTest, RotationOfNothingChangesNothing) {
  // With no files the starting name comes back unchanged: the document's own name for 0, and
  // .bak.4 for 4.
  EXPECT_EQ(RotateBackups(kFile, 0), kFile);
  EXPECT_EQ(RotateBackups(kFile, 4), BackupName(kFile, 4));
  EXPECT_TRUE(Files().empty());
}

TEST_F(DocumentFileTest, AStaleTemporaryFileStaysAndTheNextCounterIsUsed) {
  Put("vvf00000.tmp", "stale");
  ASSERT_EQ(mkdir("vvf00001.tmp", 0777), 0);  // a directory is no file but cannot be written either
  // vvf00000.tmp exists and vvf00001.tmp is a directory. The final listing shows the stale file
  // keeps its text, the directory stays and no other temporary file is left.
  SaveDocument(kFile, Document("Doc").get());
  EXPECT_EQ(Get("vvf00000.tmp"), "stale");
  EXPECT_EQ(Get(kFile), TextOf("Doc"));
  EXPECT_EQ(Files(), (std::vector<std::string>{kFile, "vvf00000.tmp", "vvf00001.tmp"}));
}

TEST_F(DocumentFileTest, ATemporaryFileThatCannotBeCreatedRaisesAndTouchesNothing) {
  // A removed current directory refuses new files even to root.
  std::string dir = FDir + "/gone";
  ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  // The process still sits in the deleted directory, so creating ./vvf00000.tmp fails with ENOENT,
  // as the expected message shows.
  ASSERT_EQ(rmdir(dir.c_str()), 0);
  try {
    SaveDocument(kFile, Document("Doc").get());
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"./vvf00000.tmp\": No such file or directory");
  }
  ASSERT_EQ(chdir(FDir.c_str()), 0);
}

TEST_F(DocumentFileTest, ATemporaryFileThatCannotBeWrittenRaisesAndTouchesNothing) {
  Put(kFile, "gen0");
  Put(BackupName(kFile, 1), "gen1");
  // A file size limit applies to root as well; the write then fails with EFBIG.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // SIGXFSZ is ignored so that going past the limit makes write fail with EFBIG instead of the
  // signal ending the process.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered, to 16 bytes, which is less than the document text. Because the
  // hard limit is kept, setrlimit can raise the soft limit again afterwards.
  small.rlim_cur = 16;
  setrlimit(RLIMIT_FSIZE, &small);
  std::string message;
  try {
    SaveDocument(kFile, Document("Doc").get());
  } catch (const EInOutError& e) {
    message = e.Message();
  }
  // The limit and the handler are restored before the checks, so files read and written afterwards
  // in this process are not cut at 16 bytes.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(message, "Cannot write file \"./vvf00000.tmp\": File too large");
  // The failed save must leave the document and its backup exactly as they were: no rotation done
  // and no temporary file left.
  EXPECT_EQ(Files(), (std::vector<std::string>{kFile, "vvariablefractal.vvf.bak.1"}));
  EXPECT_EQ(Get(kFile), "gen0");
  EXPECT_EQ(Get(BackupName(kFile, 1)), "gen1");
}

TEST_F(DocumentFileTest, LoadReadsTheDocumentWithClassNamesInAnyCase) {
  // The class names differ from the registered ones only in case, and the text sets no properties.
  Put(kFile, "object tdatamodule\r\n  object A: TCOMPONENT\r\n  end\r\nend\r\n");
  int fds = OpenDescriptors();
  TOwnedPtr<TComponent> root(LoadDocument(kFile));
  // Equal descriptor counts before and after show that the load closed the file it opened.
  EXPECT_EQ(OpenDescriptors(), fds);
  EXPECT_EQ(root->ClassType(), TDataModule::StaticClass());
  EXPECT_EQ(root->Owner(), nullptr);
  ASSERT_EQ(root->ComponentCount(), 1);
  EXPECT_EQ(root->Components(0)->Name(), "A");
  EXPECT_EQ(FindComponentClass("tdatamodule"), TDataModule::StaticClass());
  EXPECT_EQ(FindComponentClass("TNoSuchClass"), nullptr);
}

struct TLoadErrorCase {
  const char* Content;  // nullptr: no file; "/": a directory
  const char* Message;
};

class DocumentLoadErrorTest : public DocumentFileTest, public ::testing::WithParamInterface<TLoadErrorCase> {};

TEST_P(DocumentLoadErrorTest, RaisesAndClosesTheFile) {
  const TLoadErrorCase& c = GetParam();
  if (c.Content && std::string(c.Content) == "/") ASSERT_EQ(mkdir(kFile, 0777), 0);
  else if (c.Content) Put(kFile, c.Content);
  int fds = OpenDescriptors();
  std::string message;
  try {
    // Any root that is returned is freed at the end of the try block, before the descriptors are
    // counted.
    TOwnedPtr<TComponent> root(LoadDocument(kFile));
  } catch (const Exception& e) {
    message = e.Message();
  }
  EXPECT_EQ(message, c.Message);
  EXPECT_EQ(OpenDescriptors(), fds);
}

// A missing file fails at open and a directory fails at read. An unregistered class is named in
// the message. A text that ends before its last "end", or is empty, reports the line where reading
// stopped.
const TLoadErrorCase kLoadErrors[] = {
    {nullptr, "Cannot open file \"vvariablefractal.vvf\": No such file or directory"},
    {"/", "Cannot read file \"vvariablefractal.vvf\": Is a directory"},
    {"object TDataModule\r\n  object A: TVVariableFractalX\r\n  end\r\nend\r\n", "Class \"TVVariableFractalX\" not found"},
    {"object TDataModule\r\n  object A: TComponent\r\n  end\r\n", "INLINE expected on line 4"},
    {"", "INLINE expected on line 1"},
};

INSTANTIATE_TEST_SUITE_P(Table, DocumentLoadErrorTest, ::testing::ValuesIn(kLoadErrors));

}  // namespace
