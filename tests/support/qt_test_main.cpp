// main() for the test executables of the Qt layers: one QApplication for the whole run.
#include <gtest/gtest.h>
#include <QApplication>

int main(int AArgCount, char** AArguments) {
  ::testing::InitGoogleTest(&AArgCount, AArguments);
  QApplication app(AArgCount, AArguments);
  return RUN_ALL_TESTS();
}
