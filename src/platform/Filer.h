#pragma once
// TFiler: what a persistent object uses to name its additional stored values, the ones that are
// not published properties (a component's design position, a data module's design size, the
// coordinates' binary block). The document reader and writer implement it.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class TFiler {
public:
  virtual ~TFiler() = default;
  // An integer value. ARead is called with the stored value; AWrite gives the value to store,
  // and is asked only when AHasData is true.
  virtual void DefineIntegerProperty(std::string_view AName, std::function<void(int64_t)> ARead,
                                     std::function<int64_t()> AWrite, bool AHasData) = 0;
  // A Boolean value.
  virtual void DefineBooleanProperty(std::string_view AName, std::function<void(bool)> ARead,
                                     std::function<bool()> AWrite, bool AHasData) = 0;
  // A block of bytes, stored as a data block.
  virtual void DefineBinaryProperty(std::string_view AName, std::function<void(const std::vector<uint8_t>&)> ARead,
                                    std::function<std::vector<uint8_t>()> AWrite, bool AHasData) = 0;
};
