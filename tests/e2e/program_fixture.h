#pragma once
// A test of the built program: a fresh, empty directory for each test (the current directory of
// this process meanwhile) and the program's process, started in that directory. At the end a
// program still running is killed before the directory is removed with everything in it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <filesystem>
#include <memory>

#include "program_driver.h"
#include "support/temp_directory.h"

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
