#include "engine/Selectors.h"

#include <algorithm>

#include "engine/Random.h"
#include "platform/Exceptions.h"
#include "platform/TypeInfo.h"

QM_IMPLEMENT_COMPONENT(TSelector)
QM_IMPLEMENT_COMPONENT(TIIDUniformSelector)
QM_IMPLEMENT_COMPONENT(TIIDWeightedSelector)

void TSelector::DeclareProperties(TPropertyList&) {}
void TIIDUniformSelector::DeclareProperties(TPropertyList&) {}
void TIIDWeightedSelector::DeclareProperties(TPropertyList&) {}

TIntegerArray TSelector::Select(int32_t, int32_t) { AbstractError(); }

TIntegerArray TIIDUniformSelector::Select(int32_t ACount, int32_t ARange) {
  TIntegerArray result(static_cast<size_t>(std::max(ACount, 0)));
  for (int32_t& value : result) value = Random(ARange);
  return result;
}

TIntegerArray TIIDWeightedSelector::Select(int32_t ACount, int32_t ARange) {
  const size_t count = static_cast<size_t>(std::max(ACount, 0));
  TIntegerArray result(count, 0);
  TIntegerArray draws(count);
  for (int32_t& draw : draws) draw = Random(FTotalWeight);
  const int64_t n = std::min<int64_t>(ARange, static_cast<int64_t>(FWeights.size()));
  if (n <= 0) return result;
  // A value takes the first position whose running sum exceeds its draw, so that each position
  // is chosen in proportion to its weight; when no running sum exceeds the draw, the last one
  // that reaches it; when none reaches it, the value stays 0.
  for (size_t i = 0; i < count; ++i) {
    int64_t sum = 0;
    int32_t reached = -1;
    for (int32_t j = 0; j < n; ++j) {
      sum += FWeights[static_cast<size_t>(j)];
      if (sum > draws[i]) {
        reached = j;
        break;
      }
      if (sum == draws[i]) reached = j;
    }
    if (reached >= 0) result[i] = reached;
  }
  return result;
}
