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
  // A handler that records ALabel.
  TNotifyEvent Handler(const std::string& ALabel) {
    FHandlers.push_back(THandler{this, ALabel});
    return TNotifyEvent(&FHandlers.back(), &THandler::Changed);
  }

private:
  std::deque<THandler> FHandlers;
};

inline TTranslation* MakeTranslation(TComponent* AOwner, float AX, float AY, float AZ) {
  auto* t = new TTranslation(AOwner);
  t->Translation()->SetVector(VectorMake(AX, AY, AZ));
  return t;
}

inline TScaling* MakeScaling(TComponent* AOwner, float AX, float AY, float AZ) {
  auto* s = new TScaling(AOwner);
  s->Scale()->SetVector(VectorMake(AX, AY, AZ));
  return s;
}

inline TRotation* MakeRotation(TComponent* AOwner, TVector AAxis, float AAngle) {
  auto* r = new TRotation(AOwner);
  r->Axis()->SetVector(AAxis);
  r->SetAngle(AAngle);
  return r;
}

inline ::testing::AssertionResult MatrixNear(const TMatrix& AActual, const TMatrix& AExpected, float ATolerance) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!(std::fabs(AActual[r][c] - AExpected[r][c]) <= ATolerance))
        return ::testing::AssertionFailure()
               << "element [" << r << "][" << c << "] is " << AActual[r][c] << ", expected " << AExpected[r][c];
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult VectorNear(const TVector& AActual, const TVector& AExpected, float ATolerance) {
  for (int i = 0; i < 4; ++i)
    if (!(std::fabs(AActual[i] - AExpected[i]) <= ATolerance))
      return ::testing::AssertionFailure()
             << "component " << i << " is " << AActual[i] << ", expected " << AExpected[i];
  return ::testing::AssertionSuccess();
}

// A document root for a test, freed at the end.
class TransformationFixture : public ::testing::Test {
protected:
  TChangeLog Log;  // outlives the root
  TOwnedPtr<TDataModule> Root{new TDataModule(nullptr)};
};
