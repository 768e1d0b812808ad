#pragma once
// Helpers shared by the transformation tests.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "engine/ElementaryTransformations.h"
#include "engine/Transformation.h"
#include "platform/DataModule.h"

// Records change notifications as the labels of the handlers called. The handlers live as long
// as the log, so transformations freed later may still call them.
struct TChangeLog {
  std::vector<std::string> Lines;
  struct THandler {
    TChangeLog* Log;
    std::string Label;
    void Changed(TObject*) { Log->Lines.push_back(Label); }
  };
  // A handler that records Label.
  TNotifyEvent Handler(const std::string& Label) {
    FHandlers.push_back(THandler{this, Label});
    return TNotifyEvent(&FHandlers.back(), &THandler::Changed);
  }

private:
  std::deque<THandler> FHandlers;
};

inline TTranslation* MakeTranslation(TComponent* Owner, float x, float y, float z) {
  auto* t = new TTranslation(Owner);
  t->Translation()->SetVector(VectorMake(x, y, z));
  return t;
}

inline TScaling* MakeScaling(TComponent* Owner, float x, float y, float z) {
  auto* s = new TScaling(Owner);
  s->Scale()->SetVector(VectorMake(x, y, z));
  return s;
}

inline TRotation* MakeRotation(TComponent* Owner, TVector Axis, float Angle) {
  auto* r = new TRotation(Owner);
  r->Axis()->SetVector(Axis);
  r->SetAngle(Angle);
  return r;
}

inline ::testing::AssertionResult MatrixNear(const TMatrix& Actual, const TMatrix& Expected, float Tolerance) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!(std::fabs(Actual[r][c] - Expected[r][c]) <= Tolerance))
        return ::testing::AssertionFailure()
               << "element [" << r << "][" << c << "] is " << Actual[r][c] << ", expected " << Expected[r][c];
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult VectorNear(const TVector& Actual, const TVector& Expected, float Tolerance) {
  for (int i = 0; i < 4; ++i)
    if (!(std::fabs(Actual[i] - Expected[i]) <= Tolerance))
      return ::testing::AssertionFailure() << "component " << i << " is " << Actual[i] << ", expected " << Expected[i];
  return ::testing::AssertionSuccess();
}

// A document root for a test, freed at the end.
class TransformationFixture : public ::testing::Test {
protected:
  TChangeLog Log;  // outlives the root
  TOwnedPtr<TDataModule> Root{new TDataModule(nullptr)};
};
