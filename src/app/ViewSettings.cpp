/*
 * Provides the 0..20 TLambdaInt subrange type, built once on first use.
 */
#include "app/ViewSettings.h"

const TTypeInfo* LambdaIntTypeInfo() {
  static const auto info = MakeSubrangeTypeInfo("TLambdaInt", 0, 20);
  return info.get();
}
