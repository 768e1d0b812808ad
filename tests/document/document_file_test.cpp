#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "document/DocumentFile.h"
#include "document/FileOperations.h"
#include "platform/ClassRegistry.h"
#include "platform/DataModule.h"
#include "platform/Exceptions.h"
#include "support/file_size_limit.h"
#include "support/temp_directory.h"

namespace {

const char* const kFile = "vvariablefractal.vvf";

// Each test runs in a fresh temporary current directory.
class DocumentFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    FDir = std::make_unique<TTempDirectory>();
    RegisterClasses({TDataModule::StaticClass(), TComponent::StaticClass()});
  }
  void TearDown() override {
    UnRegisterClass(TComponent::StaticClass());
    FDir.reset();
  }

  static void Put(const std::string& AName, const std::string& AContent) {
    std::ofstream(AName, std::ios::binary) << AContent;
  }
  static std::string Get(const std::string& AName) {
    std::ifstream in(AName, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The names in the current directory, sorted.
  static std::vector<std::string> Files() {
    std::vector<std::string> names;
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
  static TOwnedPtr<TDataModule> Document(const std::string& AChildName) {
    TOwnedPtr<TDataModule> root(new TDataModule(nullptr));
    (new TComponent(root.get()))->SetName(AChildName);
    return root;
  }
  static std::string TextOf(const std::string& AChildName) {
    return "object TDataModule\r\n  Height = 0\r\n  Width = 0\r\n  object " + AChildName +
           ": TComponent\r\n  end\r\nend\r\n";
  }

  std::unique_ptr<TTempDirectory> FDir;
};

TEST(DocumentFileNames, BackupAndTemporaryNames) {
  EXPECT_EQ(BackupName(kFile, 0), kFile);
  EXPECT_EQ(BackupName(kFile, 1), "vvariablefractal.vvf.bak.1");
  EXPECT_EQ(BackupName(kFile, 10), "vvariablefractal.vvf.bak.10");
}

TEST_F(DocumentFileTest, TemporaryNameIsTheFirstFreeCounterAndDirectoriesDoNotCount) {
  EXPECT_EQ(GetTempFileName(".", "vvf"), "./vvf00000.tmp");
  Put("vvf00000.tmp", "stale");
  EXPECT_EQ(GetTempFileName(".", "vvf"), "./vvf00001.tmp");
  ASSERT_EQ(mkdir("vvf00001.tmp", 0777), 0);
  EXPECT_FALSE(FileExists("vvf00001.tmp"));
  EXPECT_EQ(GetTempFileName(".", "vvf"), "./vvf00001.tmp");
}

TEST_F(DocumentFileTest, FirstSaveMakesNoBackupAndSecondSaveMakesOne) {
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
  EXPECT_EQ(Get(kFile), Get(BackupName(kFile, 1)));
}

TEST_F(DocumentFileTest, WithTenBackupsTheOldestIsDeletedAndTheRestShift) {
  Put(kFile, "gen0");
  for (int n = 1; n <= 10; ++n) Put(BackupName(kFile, n), "gen" + std::to_string(n));
  SaveDocument(kFile, Document("New").get());
  EXPECT_EQ(Get(kFile), TextOf("New"));
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(Get(BackupName(kFile, n)), "gen" + std::to_string(n - 1)) << n;
  EXPECT_FALSE(FileExists(BackupName(kFile, 11)));
  EXPECT_EQ(Files().size(), 11u);
}

TEST_F(DocumentFileTest, RotationStopsAtTheFirstGap) {
  Put(kFile, "gen0");
  Put(BackupName(kFile, 1), "gen1");
  Put(BackupName(kFile, 3), "gen3");
  EXPECT_EQ(RotateBackups(kFile, 0), kFile);
  EXPECT_FALSE(FileExists(kFile));
  EXPECT_EQ(Get(BackupName(kFile, 1)), "gen0");
  EXPECT_EQ(Get(BackupName(kFile, 2)), "gen1");
  EXPECT_EQ(Get(BackupName(kFile, 3)), "gen3");
  EXPECT_FALSE(FileExists(BackupName(kFile, 4)));
}

TEST_F(DocumentFileTest, RotationOfNothingChangesNothing) {
  EXPECT_EQ(RotateBackups(kFile, 0), kFile);
  EXPECT_EQ(RotateBackups(kFile, 4), BackupName(kFile, 4));
  EXPECT_TRUE(Files().empty());
}

TEST_F(DocumentFileTest, ATemporaryFileThatCannotBeCreatedRaisesAndTouchesNothing) {
  // A removed current directory refuses new files even to root.
  const std::string dir = FDir->Path() / "gone";
  ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  ASSERT_EQ(rmdir(dir.c_str()), 0);
  try {
    SaveDocument(kFile, Document("Doc").get());
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"./vvf00000.tmp\": No such file or directory");
  }
  ASSERT_EQ(chdir(FDir->Path().c_str()), 0);
}

TEST_F(DocumentFileTest, ATemporaryFileThatCannotBeWrittenRaisesAndTouchesNothing) {
  Put(kFile, "gen0");
  Put(BackupName(kFile, 1), "gen1");
  // A file size limit applies to root as well; the write then fails with EFBIG.
  std::string message;
  {
    TFileSizeLimit limit(16);
    try {
      SaveDocument(kFile, Document("Doc").get());
    } catch (const EInOutError& e) {
      message = e.Message();
    }
  }
  EXPECT_EQ(message, "Cannot write file \"./vvf00000.tmp\": File too large");
  EXPECT_EQ(Files(), (std::vector<std::string>{kFile, "vvariablefractal.vvf.bak.1"}));
  EXPECT_EQ(Get(kFile), "gen0");
  EXPECT_EQ(Get(BackupName(kFile, 1)), "gen1");
}

TEST_F(DocumentFileTest, LoadReadsTheDocumentWithClassNamesInAnyCase) {
  Put(kFile, "object tdatamodule\r\n  object A: TCOMPONENT\r\n  end\r\nend\r\n");
  int fds = OpenDescriptors();
  TOwnedPtr<TComponent> root(LoadDocument(kFile));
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
    TOwnedPtr<TComponent> root(LoadDocument(kFile));
  } catch (const Exception& e) {
    message = e.Message();
  }
  EXPECT_EQ(message, c.Message);
  EXPECT_EQ(OpenDescriptors(), fds);
}

const TLoadErrorCase kLoadErrors[] = {
    {nullptr, "Cannot open file \"vvariablefractal.vvf\": No such file or directory"},
    {"/", "Cannot read file \"vvariablefractal.vvf\": Is a directory"},
    {"object TDataModule\r\n  object A: TVVariableFractalX\r\n  end\r\nend\r\n",
     "Class \"TVVariableFractalX\" not found"},
    {"object TDataModule\r\n  object A: TComponent\r\n  end\r\n", "INLINE expected on line 4"},
    {"", "INLINE expected on line 1"},
};

INSTANTIATE_TEST_SUITE_P(Table, DocumentLoadErrorTest, ::testing::ValuesIn(kLoadErrors));

// The system's file operations, where the operation with a given number fails (and the save
// goes on) or the process stops (it and every later operation leave the disk as it is). Each
// instance keeps its own count, so nothing passes from one save to the next.
class TInjectedFileOperations : public TFileOperations {
public:
  enum TMode { Fail, Stop };
  TInjectedFileOperations(int AStep, TMode AMode, bool AHardLinks = true)
      : FStep(AStep), FMode(AMode), FHardLinks(AHardLinks) {}
  bool Reached() const { return FReached; }
  // The operations carried out, in order, with the names they were given.
  const std::vector<std::string>& Log() const { return FLog; }

  int CreateNew(const std::string& AName, int& AFd) override {
    if (int e = Inject("create " + AName)) return e;
    return TFileOperations::CreateNew(AName, AFd);
  }
  int Write(int AFd, const char* AData, size_t ASize, size_t& AWritten) override {
    if (int e = Inject("write")) return e;
    return TFileOperations::Write(AFd, AData, ASize, AWritten);
  }
  int Sync(int AFd) override {
    if (int e = Inject("sync")) return e;
    return TFileOperations::Sync(AFd);
  }
  // The descriptor is released in every case, as it is when a process ends.
  int Close(int AFd) override {
    int e = Inject("close");
    int closed = TFileOperations::Close(AFd);
    return e ? e : closed;
  }
  int Move(const std::string& AOldName, const std::string& ANewName) override {
    if (int e = Inject("move " + AOldName + " " + ANewName)) return e;
    return TFileOperations::Move(AOldName, ANewName);
  }
  int Link(const std::string& AExisting, const std::string& ANewName) override {
    if (int e = Inject("link " + AExisting + " " + ANewName)) return e;
    return FHardLinks ? TFileOperations::Link(AExisting, ANewName) : EPERM;
  }
  int Replace(const std::string& AOldName, const std::string& ANewName) override {
    if (int e = Inject("replace " + AOldName + " " + ANewName)) return e;
    return TFileOperations::Replace(AOldName, ANewName);
  }
  int Delete(const std::string& AName) override {
    if (int e = Inject("delete " + AName)) return e;
    return TFileOperations::Delete(AName);
  }
  int SyncDirectory(const std::string& ADir) override {
    if (int e = Inject("sync " + ADir)) return e;
    return TFileOperations::SyncDirectory(ADir);
  }

private:
  int Inject(const std::string& AOperation) {
    if (FStopped) return EIO;
    if (FCount++ == FStep) {
      FReached = true;
      FStopped = FMode == Stop;
      return EIO;
    }
    FLog.push_back(AOperation);
    return 0;
  }

  int FStep;
  TMode FMode;
  bool FHardLinks;
  int FCount = 0;
  bool FReached = false;
  bool FStopped = false;
  std::vector<std::string> FLog;
};

using TFileSet = std::map<std::string, std::string>;  // name -> content

// The generations before a save, the document first ("" when there is none).
struct TSaveCase {
  const char* Title;
  std::vector<int> Generations;  // which of 0 (the document) to 10 exist
};

void PrintTo(const TSaveCase& ACase, std::ostream* AStream) { *AStream << ACase.Title; }

class DocumentSaveStepTest
    : public DocumentFileTest,
      public ::testing::WithParamInterface<std::tuple<TSaveCase, TInjectedFileOperations::TMode>> {
protected:
  static std::string Generation(int AGeneration) { return "generation " + std::to_string(AGeneration) + "\r\n"; }

  void PutGenerations(const std::vector<int>& AGenerations) {
    for (const std::string& name : Files()) std::filesystem::remove_all(name);
    for (int n : AGenerations) Put(BackupName(kFile, n), Generation(n));
  }
  static TFileSet Contents() {
    TFileSet set;
    for (const std::string& name : Files()) set[name] = Get(name);
    return set;
  }
  // What a complete save leaves: the generations shifted up to the first gap, the oldest
  // dropped, the document new.
  static TFileSet Saved(const TFileSet& ABefore, const std::string& ANewText) {
    TFileSet after = ABefore;
    if (ABefore.count(kFile)) {
      int gap = 0;
      while (gap <= 10 && ABefore.count(BackupName(kFile, gap))) ++gap;
      for (int n = std::min(gap, 10); n >= 1; --n) after[BackupName(kFile, n)] = ABefore.at(BackupName(kFile, n - 1));
    }
    after[kFile] = ANewText;
    return after;
  }
};

TEST_P(DocumentSaveStepTest, TheDocumentIsOldOrNewAtEveryStep) {
  const auto& [c, mode] = GetParam();
  const std::string newText = TextOf("New");
  auto root = Document("New");
  for (int step = 0;; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    PutGenerations(c.Generations);
    const TFileSet before = Contents();
    TInjectedFileOperations files(step, mode);
    bool raised = false;
    std::string message;
    try {
      SaveDocument(kFile, root.get(), files);
    } catch (const EInOutError& e) {
      raised = true;
      message = e.Message();
    }
    if (!files.Reached()) {
      EXPECT_FALSE(raised);
      EXPECT_EQ(Contents(), Saved(before, newText));
      break;
    }
    const TFileSet after = Contents();
    // The document's name holds the previous or the new complete text.
    if (before.count(kFile)) {
      ASSERT_TRUE(after.count(kFile));
      EXPECT_TRUE(after.at(kFile) == before.at(kFile) || after.at(kFile) == newText) << after.at(kFile);
    } else if (after.count(kFile)) {
      EXPECT_EQ(after.at(kFile), newText);
    }
    // No generation but the oldest is lost, and none beyond the tenth appears.
    for (int n = 0; n < 10; ++n) {
      if (!before.count(BackupName(kFile, n))) continue;
      bool kept = false;
      for (const auto& [name, text] : after) kept |= text == before.at(BackupName(kFile, n));
      EXPECT_TRUE(kept) << "generation " << n << " is lost";
    }
    EXPECT_FALSE(after.count(BackupName(kFile, 11)));
    // Once the new text has the name, the backups are those of a complete save.
    if (after.count(kFile) && after.at(kFile) == newText) {
      TFileSet named = after;
      for (auto it = named.begin(); it != named.end();) it = it->first.ends_with(".tmp") ? named.erase(it) : ++it;
      EXPECT_EQ(named, Saved(before, newText));
    }
    if (mode == TInjectedFileOperations::Fail) {
      if (raised && !after.count("vvf00000.tmp")) {
        // The temporary file could not be written: nothing else was touched.
        EXPECT_EQ(after, before);
      } else if (raised) {
        // The new document did not get its name: it waits in the temporary file, which the
        // message names.
        EXPECT_EQ(after.at("vvf00000.tmp"), newText);
        EXPECT_FALSE(after.count(kFile) && after.at(kFile) == newText);
        EXPECT_TRUE(message.starts_with("Cannot save \"vvariablefractal.vvf\": the file could not be replaced ("))
            << message;
        EXPECT_TRUE(message.ends_with("); the document is in \"./vvf00000.tmp\"")) << message;
      } else {
        // A save that says nothing has given the new document its name.
        ASSERT_TRUE(after.count(kFile));
        EXPECT_EQ(after.at(kFile), newText);
      }
    }
  }
}

const TSaveCase kSaveCases[] = {
    {"NoDocumentYet", {}},
    {"DocumentOnly", {0}},
    {"DocumentAndTenBackups", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {"DocumentAndBackupsWithAGap", {0, 1, 3}},
    {"BackupsWithoutDocument", {1, 2}},
};

INSTANTIATE_TEST_SUITE_P(Steps, DocumentSaveStepTest,
                         ::testing::Combine(::testing::ValuesIn(kSaveCases),
                                            ::testing::Values(TInjectedFileOperations::Fail,
                                                              TInjectedFileOperations::Stop)),
                         [](const auto& Info) {
                           return std::string(std::get<0>(Info.param).Title) +
                                  (std::get<1>(Info.param) == TInjectedFileOperations::Fail ? "Fail" : "Stop");
                         });

TEST_F(DocumentFileTest, ThePreviousDocumentGetsItsBackupNameBeforeTheNewOneReplacesIt) {
  Put(kFile, "gen0");
  Put(BackupName(kFile, 1), "gen1");
  TInjectedFileOperations files(-1, TInjectedFileOperations::Fail);
  SaveDocument(kFile, Document("New").get(), files);
  const std::vector<std::string>& log = files.Log();
  ASSERT_GE(log.size(), 3u);
  auto at = [&](const std::string& AOperation) { return std::find(log.begin(), log.end(), AOperation) - log.begin(); };
  EXPECT_LT(at("move vvariablefractal.vvf.bak.1 vvariablefractal.vvf.bak.2"),
            at("link vvariablefractal.vvf vvariablefractal.vvf.bak.1"));
  EXPECT_EQ(at("link vvariablefractal.vvf vvariablefractal.vvf.bak.1") + 1,
            at("replace ./vvf00000.tmp vvariablefractal.vvf"));
  EXPECT_EQ(Get(kFile), TextOf("New"));
  EXPECT_EQ(Get(BackupName(kFile, 1)), "gen0");
  EXPECT_EQ(Get(BackupName(kFile, 2)), "gen1");
}

TEST_F(DocumentFileTest, WithoutHardLinksThePreviousDocumentIsMovedFirst) {
  Put(kFile, "gen0");
  Put(BackupName(kFile, 1), "gen1");
  TInjectedFileOperations files(-1, TInjectedFileOperations::Fail, /*HardLinks=*/false);
  SaveDocument(kFile, Document("New").get(), files);
  const std::vector<std::string>& log = files.Log();
  auto link = std::find(log.begin(), log.end(), "link vvariablefractal.vvf vvariablefractal.vvf.bak.1");
  ASSERT_NE(link, log.end());
  ASSERT_GE(log.end() - link, 3);
  EXPECT_EQ(link[1], "move vvariablefractal.vvf vvariablefractal.vvf.bak.1");
  EXPECT_EQ(link[2], "move ./vvf00000.tmp vvariablefractal.vvf");
  EXPECT_EQ(Files(), (std::vector<std::string>{kFile, "vvariablefractal.vvf.bak.1", "vvariablefractal.vvf.bak.2"}));
  EXPECT_EQ(Get(kFile), TextOf("New"));
  EXPECT_EQ(Get(BackupName(kFile, 1)), "gen0");
  EXPECT_EQ(Get(BackupName(kFile, 2)), "gen1");
}

// The number of AOperation among the operations of a save that fails nowhere, as the fake file
// operations count them; -1 when the save does not carry it out.
int StepOf(const std::string& AOperation, bool AHardLinks, TOwnedPtr<TDataModule> ARoot) {
  TInjectedFileOperations probe(-1, TInjectedFileOperations::Fail, AHardLinks);
  SaveDocument(kFile, ARoot.get(), probe);
  const auto& log = probe.Log();
  auto at = std::find(log.begin(), log.end(), AOperation);
  return at == log.end() ? -1 : static_cast<int>(at - log.begin());
}

TEST_F(DocumentFileTest, ADirectoryNamedAsTheDocumentFailsTheSaveAndTheTemporaryFileKeepsTheDocument) {
  ASSERT_EQ(mkdir(kFile, 0777), 0);
  std::string message;
  try {
    SaveDocument(kFile, Document("New").get());
  } catch (const EInOutError& e) {
    message = e.Message();
  }
  EXPECT_EQ(message,
            "Cannot save \"vvariablefractal.vvf\": the file could not be replaced (Is a directory); the document is "
            "in \"./vvf00000.tmp\"");
  EXPECT_EQ(Get("vvf00000.tmp"), TextOf("New"));
  EXPECT_EQ(Files(), (std::vector<std::string>{kFile, "vvf00000.tmp"}));
  // Once the directory is gone, the next save takes the name through the next temporary file
  // and keeps the one that holds the failed save's document.
  ASSERT_EQ(rmdir(kFile), 0);
  SaveDocument(kFile, Document("Later").get());
  EXPECT_EQ(Get(kFile), TextOf("Later"));
  EXPECT_EQ(Get("vvf00000.tmp"), TextOf("New"));
  EXPECT_EQ(Files(), (std::vector<std::string>{kFile, "vvf00000.tmp"}));
}

// A save whose new document does not get its name, by each road through the last steps.
struct TInstallFailureCase {
  const char* Title;
  bool Document;   // the previous document "gen0" exists
  bool HardLinks;  // the file system has hard links
  const char* FailingOperation;
  std::vector<std::string> Files;  // what is left besides the temporary file, each holding "gen0"
};

void PrintTo(const TInstallFailureCase& ACase, std::ostream* AStream) { *AStream << ACase.Title; }

class DocumentInstallFailureTest : public DocumentFileTest,
                                   public ::testing::WithParamInterface<TInstallFailureCase> {};

TEST_P(DocumentInstallFailureTest, RaisesNamingTheTemporaryFileThatKeepsTheDocument) {
  const TInstallFailureCase& c = GetParam();
  if (c.Document) Put(kFile, "gen0");
  const int step = StepOf(c.FailingOperation, c.HardLinks, Document("Probe"));
  ASSERT_GE(step, 0) << "no step " << c.FailingOperation;
  for (const std::string& name : Files()) std::filesystem::remove(name);
  if (c.Document) Put(kFile, "gen0");

  TInjectedFileOperations files(step, TInjectedFileOperations::Fail, c.HardLinks);
  std::string message;
  try {
    SaveDocument(kFile, Document("New").get(), files);
  } catch (const EInOutError& e) {
    message = e.Message();
  }
  ASSERT_TRUE(files.Reached());
  EXPECT_EQ(message,
            "Cannot save \"vvariablefractal.vvf\": the file could not be replaced (Input/output error); the document "
            "is in \"./vvf00000.tmp\"");
  EXPECT_EQ(Get("vvf00000.tmp"), TextOf("New"));
  std::vector<std::string> expected = c.Files;
  expected.push_back("vvf00000.tmp");
  EXPECT_EQ(Files(), expected);
  for (const std::string& name : c.Files) EXPECT_EQ(Get(name), "gen0") << name;
}

const TInstallFailureCase kInstallFailures[] = {
    {"NoDocumentMove", false, true, "move ./vvf00000.tmp vvariablefractal.vvf", {}},
    {"Replace", true, true, "replace ./vvf00000.tmp vvariablefractal.vvf", {kFile, "vvariablefractal.vvf.bak.1"}},
    {"MoveAfterAFailedLink", true, false, "move ./vvf00000.tmp vvariablefractal.vvf", {"vvariablefractal.vvf.bak.1"}},
    {"MoveToTheBackupAfterAFailedLink", true, false, "move vvariablefractal.vvf vvariablefractal.vvf.bak.1", {kFile}},
};

INSTANTIATE_TEST_SUITE_P(Roads, DocumentInstallFailureTest, ::testing::ValuesIn(kInstallFailures),
                         [](const auto& Info) { return std::string(Info.param.Title); });

TEST_F(DocumentFileTest, TemporaryFilesOfOtherSavesAreSkippedAndKept) {
  Put("vvf00000.tmp", "stale");
  ASSERT_EQ(mkdir("vvf00001.tmp", 0777), 0);  // a directory is no file but cannot be written either
  Put("vvf00003.tmp", "another save's");
  TInjectedFileOperations files(-1, TInjectedFileOperations::Fail);
  SaveDocument(kFile, Document("Doc").get(), files);
  // The directory is tried and skipped; the stale file is not even tried.
  const std::vector<std::string> creates(files.Log().begin(), files.Log().begin() + 2);
  EXPECT_EQ(creates, (std::vector<std::string>{"create ./vvf00001.tmp", "create ./vvf00002.tmp"}));
  EXPECT_EQ(Get(kFile), TextOf("Doc"));
  EXPECT_EQ(Files(), (std::vector<std::string>{kFile, "vvf00000.tmp", "vvf00001.tmp", "vvf00003.tmp"}));
  EXPECT_EQ(Get("vvf00000.tmp"), "stale");
  EXPECT_EQ(Get("vvf00003.tmp"), "another save's");
}

// A successful save removes nothing but what it moves: no temporary file of another save, open
// or not, nor anything named like one.
TEST_F(DocumentFileTest, ASuccessfulSaveRemovesNoTemporaryFile) {
  for (const char* name : {"vvf00000.tmp", "vvf00011.tmp", "vvf123456.tmp", "vvf000001.tmp", "target"})
    Put(name, "other");
  ASSERT_EQ(mkdir("vvf00006.tmp", 0777), 0);
  ASSERT_EQ(symlink("target", "vvf00007.tmp"), 0);
  ASSERT_EQ(mkfifo("vvf00008.tmp", 0666), 0);
  // A save in progress holds its temporary file open.
  int inProgress = -1;
  ASSERT_EQ(SystemFileOperations().CreateNew("./vvf00009.tmp", inProgress), 0);
  std::vector<std::string> expected = Files();
  SaveDocument(kFile, Document("Doc").get());
  SystemFileOperations().Close(inProgress);
  expected.push_back(kFile);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Files(), expected);
  SaveDocument(kFile, Document("Again").get());
  expected.push_back("vvariablefractal.vvf.bak.1");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Files(), expected);
  EXPECT_EQ(Get(kFile), TextOf("Again"));
  EXPECT_EQ(Get("vvf00000.tmp"), "other");
  EXPECT_EQ(Get("target"), "other");
}

TEST_F(DocumentFileTest, ASaveThatFailsRemovesNoTemporaryFile) {
  Put("vvf00000.tmp", "stale");
  // The write fails.
  {
    TFileSizeLimit limit(16);
    EXPECT_THROW(SaveDocument(kFile, Document("Doc").get()), EInOutError);
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"vvf00000.tmp"}));
  // The new document cannot take its name and waits in its temporary file.
  const int move = StepOf("move ./vvf00001.tmp vvariablefractal.vvf", true, Document("Probe"));
  ASSERT_GE(move, 0);
  std::filesystem::remove(kFile);
  Put("vvf00000.tmp", "stale");
  TInjectedFileOperations files(move, TInjectedFileOperations::Fail);
  EXPECT_THROW(SaveDocument(kFile, Document("New").get(), files), EInOutError);
  EXPECT_TRUE(files.Reached());
  EXPECT_EQ(Files(), (std::vector<std::string>{"vvf00000.tmp", "vvf00001.tmp"}));
  EXPECT_EQ(Get("vvf00000.tmp"), "stale");
  EXPECT_EQ(Get("vvf00001.tmp"), TextOf("New"));
}

// A save in another process, stopped with SIGKILL while it writes its temporary file: neither a
// save made meanwhile nor one after the kill touches that file.
TEST_F(DocumentFileTest, TheTemporaryFileOfAKilledSaveIsKeptByLaterSaves) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // Writes the first part of the document, tells the parent, and waits to be killed.
  class TStalledWrite : public TFileOperations {
  public:
    explicit TStalledWrite(int AReady) : FReady(AReady) {}
    int Write(int AFd, const char* AData, size_t ASize, size_t& AWritten) override {
      int error = TFileOperations::Write(AFd, AData, ASize / 2, AWritten);
      char c = 1;
      if (::write(FReady, &c, 1) != 1) _exit(1);
      for (;;) pause();
      return error;
    }

  private:
    int FReady;
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TStalledWrite stalled(ready[1]);
    SaveDocument(kFile, Document("Killed").get(), stalled);
    _exit(1);
  }
  close(ready[1]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);

  SaveDocument(kFile, Document("Meanwhile").get());
  EXPECT_EQ(Files(), (std::vector<std::string>{kFile, "vvf00000.tmp"}));
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  const std::string killed = Get("vvf00000.tmp");
  EXPECT_FALSE(killed.empty());

  SaveDocument(kFile, Document("After").get());
  EXPECT_EQ(Files(), (std::vector<std::string>{kFile, "vvariablefractal.vvf.bak.1", "vvf00000.tmp"}));
  EXPECT_EQ(Get("vvf00000.tmp"), killed);
  EXPECT_EQ(Get(kFile), TextOf("After"));
  EXPECT_EQ(Get("vvariablefractal.vvf.bak.1"), TextOf("Meanwhile"));
}

}  // namespace
