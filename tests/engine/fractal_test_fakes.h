#pragma once
// Recording fakes for the fractal's tests: a buffer factory whose buffers remember what was
// drawn into them, and a selector that answers from a script. Every call goes to one shared
// log, in order, so a test can read the exact sequence of calls an operation makes.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Buffer.h"
#include "engine/ElementaryTransformations.h"
#include "engine/IFS.h"
#include "engine/SceneBuffer.h"
#include "engine/Selectors.h"
#include "engine/Transformation.h"
#include "engine/VVariableFractal.h"
#include "platform/DataModule.h"
#include "platform/Debug.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace fractal_test {

using TLog = std::vector<std::string>;

class TFakeFactory;

class TFakeBuffer : public TBuffer {
public:
  struct TView {
    TTransformation* Map;
    TFakeBuffer* Source;
    float Lambda;
    TMatrix Matrix;
  };

  TFakeBuffer(TFakeFactory& AMaker, int AId) : Maker(AMaker), Id(AId) {}

  // "F3": the maker's name and the buffer's number among the maker's buffers.
  std::string Label() const;

  void Clear() override {
    Log("Clear(" + Label() + ")");
    Views.clear();
    ++ClearCount;
  }
  void Initialize(int32_t AIndex, T3DShape AShape, TTransformation* ATransform) override {
    Log(Format("Initialize(%s, %d, %d, %s)",
               {Label(), AIndex, static_cast<int>(AShape), ATransform ? ATransform->Name() : std::string("nil")}));
    InitialIndex = AIndex;
  }
  void AddTransformed(TTransformation* ATransformation, TBuffer* ASource, float lambda) override {
    auto* source = dynamic_cast<TFakeBuffer*>(ASource);
    // Like a real buffer, the view is placed by the map's matrix at lambda.
    const TMatrix matrix = ATransformation->ComputeMatrix(lambda);
    Log(Format("Add(%s, %s, %s, %.2f)", {Label(), ATransformation->Name(), source->Label(), lambda}));
    Views.push_back({ATransformation, source, lambda, matrix});
  }

  TFakeFactory& Maker;
  const int Id;
  int InitialIndex = -1;
  int ClearCount = 0;
  std::vector<TView> Views;

private:
  friend class TFakeFactory;
  ~TFakeBuffer() override = default;
  void Log(const std::string& AEntry) const;
};

class TFakeFactory : public TBufferFactory {
public:
  TFakeFactory(TComponent* AOwner, TLog& ALog, const char* AName) : TBufferFactory(AOwner), FLog(ALog) {
    SetName(AName);
  }

  TBuffer* CreateBuffer() override {
    if (FailCreateAt == static_cast<int>(Made.size())) throw Exception("CreateBuffer failed");
    auto* buffer = new TFakeBuffer(*this, static_cast<int>(Made.size()));
    Made.push_back(buffer);
    FLog.push_back("Create(" + buffer->Label() + ")");
    return buffer;
  }
  void ReleaseBuffer(TBuffer* ABuffer) override {
    if (!ABuffer) {
      FLog.push_back("Release(nil)");
      ++NilReleases;
    } else {
      auto* buffer = static_cast<TFakeBuffer*>(ABuffer);
      FLog.push_back("Release(" + buffer->Label() + ")");
      ++Releases[buffer];
    }
    if (OnRelease) OnRelease(ABuffer);
  }

  // Buffers made and not handed back.
  int Outstanding() const {
    int n = 0;
    for (TFakeBuffer* b : Made)
      if (ReleaseCount(b) == 0) ++n;
    return n;
  }
  int ReleaseCount(TFakeBuffer* ABuffer) const {
    auto it = Releases.find(ABuffer);
    return it == Releases.end() ? 0 : it->second;
  }
  // Every buffer made has come back exactly once, and nothing else came back.
  bool EachReturnedOnce() const {
    for (TFakeBuffer* b : Made)
      if (ReleaseCount(b) != 1) return false;
    return Releases.size() == Made.size();
  }

  TLog& Log() { return FLog; }

  std::vector<TFakeBuffer*> Made;
  std::map<TFakeBuffer*, int> Releases;
  int NilReleases = 0;
  int FailCreateAt = -1;
  std::function<void(TBuffer*)> OnRelease;

protected:
  // The fake keeps every buffer it made alive until it goes, so tests may inspect them.
  ~TFakeFactory() override {
    for (TFakeBuffer* b : Made) b->Free();
  }

private:
  TLog& FLog;
};

inline std::string TFakeBuffer::Label() const { return Maker.Name() + std::to_string(Id); }
inline void TFakeBuffer::Log(const std::string& AEntry) const { Maker.Log().push_back(AEntry); }

// Answers Select from a script of arrays, in order; once the script is used up, value i is
// i mod ARange (0 for ARange <= 0). Logs "Select(<name>, ACount, ARange)" for every call, also
// for the one that raises.
class TScriptedSelector : public TSelector {
public:
  TScriptedSelector(TComponent* AOwner, TLog& ALog, const char* AName) : TSelector(AOwner), FLog(ALog) {
    SetName(AName);
  }

  TIntegerArray Select(int32_t ACount, int32_t ARange) override {
    FLog.push_back(Format("Select(%s, %d, %d)", {Name(), ACount, ARange}));
    if (Calls++ == FailAtCall) throw Exception("Select failed");
    if (!Script.empty()) {
      TIntegerArray r = Script.front();
      Script.pop_front();
      return r;
    }
    TIntegerArray r(static_cast<size_t>(ACount));
    for (int32_t i = 0; i < ACount; ++i) r[static_cast<size_t>(i)] = ARange > 0 ? i % ARange : 0;
    return r;
  }

  std::deque<TIntegerArray> Script;
  // The call (counted from 0) that raises instead of answering; -1: none.
  int FailAtCall = -1;
  int Calls = 0;

protected:
  ~TScriptedSelector() override = default;

private:
  TLog& FLog;
};

// The log entries that start with APrefix.
inline TLog Filter(const TLog& ALog, const std::string& APrefix) {
  TLog r;
  for (const std::string& e : ALog)
    if (e.rfind(APrefix, 0) == 0) r.push_back(e);
  return r;
}

// A document root with four maps A..D, the IFSs Four (A, B, C, D) and Two (A, B), a fake
// factory F and a scripted selector S; fractals made by Make use S in both roles. The debug
// lines go to Debug.
class TFractalTest : public ::testing::Test {
public:
  TFractalTest() : Root(new TDataModule(nullptr)) {
    const char* names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
      Maps[i] = TPointContraction::CreateWith(Root.get(), PointMake(float(i), 0, 0), 0.5f);
      Maps[i]->SetName(names[i]);
    }
    Four = TIFS::CreateWith(Root.get(), {Maps[0], Maps[1], Maps[2], Maps[3]});
    Four->SetName("Four");
    Two = TIFS::CreateWith(Root.get(), {Maps[0], Maps[1]});
    Two->SetName("Two");
    Factory = new TFakeFactory(Root.get(), Log, "F");
    Selector = new TScriptedSelector(Root.get(), Log, "S");
  }

  TVVariableFractal* Make(int32_t ABufferCount, const std::vector<TIFS*>& AIFSs, const char* AName = "VVF") {
    TVVariableFractal* f = TVVariableFractal::CreateWith(Root.get(), ABufferCount, Factory, AIFSs, Selector, Selector);
    f->SetName(AName);
    return f;
  }

  TDebugCapture Debug;
  TLog Log;
  TOwnedPtr<TDataModule> Root;
  TTransformation* Maps[4] = {};
  TIFS* Four = nullptr;
  TIFS* Two = nullptr;
  TFakeFactory* Factory = nullptr;
  TScriptedSelector* Selector = nullptr;
};

}  // namespace fractal_test
