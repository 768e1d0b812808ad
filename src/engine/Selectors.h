#pragma once
// Index selectors: Select(ACount, ARange) gives ACount indices from 0 to ARange - 1, drawn from
// the process-wide generator (engine/Random.h).
#include <cstdint>
#include <vector>

#include "platform/Component.h"

// A zero-based array of 32-bit signed integers.
using TIntegerArray = std::vector<int32_t>;

// The abstract selector. The class is registered so a document may create one; its Select
// raises "Abstract method called".
class TSelector : public TComponent {
  QM_CLASS(TSelector, TComponent)

  explicit TSelector(TComponent* AOwner) : TComponent(AOwner) {}

  // A new array of exactly ACount values (ACount is never negative); for ARange > 0 each lies
  // in 0..ARange-1.
  virtual TIntegerArray Select(int32_t ACount, int32_t ARange);

protected:
  ~TSelector() override = default;
};

// Independent, uniformly distributed indices: one Random(ARange) per value, in index order.
class TIIDUniformSelector : public TSelector {
  QM_CLASS(TIIDUniformSelector, TSelector)

  explicit TIIDUniformSelector(TComponent* AOwner) : TSelector(AOwner) {}
  TIntegerArray Select(int32_t ACount, int32_t ARange) override;

protected:
  ~TIIDUniformSelector() override = default;
};

// Independent indices meant to follow integer weights. Nothing sets the weights, so every value
// is 0; each Select still takes one Random(FTotalWeight) per value, all before any weight is
// looked at.
class TIIDWeightedSelector : public TSelector {
  QM_CLASS(TIIDWeightedSelector, TSelector)

  explicit TIIDWeightedSelector(TComponent* AOwner) : TSelector(AOwner) {}
  TIntegerArray Select(int32_t ACount, int32_t ARange) override;

protected:
  ~TIIDWeightedSelector() override = default;

  // One weight per index, and the range of each draw.
  TIntegerArray FWeights;
  int32_t FTotalWeight = 0;
};
