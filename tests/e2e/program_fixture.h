#pragma once
// A test of the built program: a fresh, empty directory for each test (the current directory of
// this process meanwhile) and the program's process, started in that directory. At the end a
// program still running is killed before the directory is removed with everything in it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "program_driver.h"
#include "support/temp_directory.h"

// The test data's default document, every line that holds one of ALeftOut left out.
inline std::string DefaultDocumentWithout(std::initializer_list<std::string_view> ALeftOut) {
  std::ifstream in(std::filesystem::path(QM_TEST_DATA_DIR) / "documents" / "default.vvf", std::ios::binary);
  std::string text, line;
  while (std::getline(in, line))
    if (std::none_of(ALeftOut.begin(), ALeftOut.end(),
                     [&](std::string_view APart) { return line.find(APart) != std::string::npos; }))
      text += line + "\n";
  return text;
}

class TProgramTest : public ::testing::Test {
protected:
  void SetUp() override { FDir = std::make_unique<TTempDirectory>(); }
  void TearDown() override {
    if (FProgram.state() != QProcess::NotRunning) {
      FProgram.kill();
      FProgram.waitForFinished(5000);
    }
    FDir.reset();
  }

  const std::filesystem::path& Dir() const { return FDir->Path(); }

  // Starts the built program in the directory, its errors going to this process's (or, with
  // SeparateChannels, kept for FProgram.readAllStandardError: its debug lines).
  void LaunchProgram(QProcess::ProcessChannelMode AChannels = QProcess::ForwardedErrorChannel) {
    FProgram.setWorkingDirectory(QString::fromStdString(Dir().string()));
    FProgram.setProcessChannelMode(AChannels);
    FProgram.start(QM_QUILLMERE_EXECUTABLE, {});
    ASSERT_TRUE(FProgram.waitForStarted(program_driver::ProgramReactsMs));
  }

  QProcess FProgram;

private:
  std::unique_ptr<TTempDirectory> FDir;
};
