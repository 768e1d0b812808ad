#include <istream>
#include <unordered_map>

#include "platform/Collection.h"
#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/Filer.h"
#include "platform/FloatText.h"
#include "platform/Format.h"
#include "platform/Streaming.h"
#include "platform/StreamingParser.h"
#include "platform/Strings.h"
#include "platform/TypeInfo.h"

namespace {

// A property line that could not be applied, already carrying its "Error reading" context, so
// that an enclosing line (a collection holding the item) passes it on unchanged.
class EPropertyReadError : public EReadError {
public:
  using EReadError::EReadError;
};

std::string ReadingError(std::string_view AContext, std::string_view APath, std::string_view AMessage) {
  return Format("Error reading %s%s%s: %s", {AContext, ".", APath, AMessage});
}

// Takes the first element off a dotted path and returns it; APath keeps the rest (empty after
// the last element).
std::string_view NextElement(std::string_view& APath) {
  size_t dot = APath.find('.');
  std::string_view element = APath.substr(0, dot);
  APath = dot == std::string_view::npos ? std::string_view() : APath.substr(dot + 1);
  return element;
}

int32_t IntegerValue(const TTextValue& AValue) {
  if (AValue.Kind != TTextValueKind::Integer) InvalidValueError();
  std::optional<int32_t> v = TryStrToInt(AValue.Text);
  if (!v) InvalidValueError();
  return *v;
}

float SingleValue(const TTextValue& AValue) {
  std::optional<float> f;
  if (AValue.Kind == TTextValueKind::Float || (AValue.Kind == TTextValueKind::Integer && AValue.Text[0] != '$')) {
    f = TextToSingle(AValue.Text);
  } else if (AValue.Kind == TTextValueKind::Integer) {
    f = static_cast<float>(IntegerValue(AValue));
  }
  if (!f) InvalidValueError();
  return *f;
}

bool BooleanValue(const TTextValue& AValue) {
  if (AValue.Kind == TTextValueKind::Identifier) {
    if (SameText(AValue.Text, "True")) return true;
    if (SameText(AValue.Text, "False")) return false;
  }
  InvalidValueError();
}

// The next name to try when a name is taken: its trailing digits plus 1, or "1" appended.
std::string SuccessorName(const std::string& AName) {
  size_t end = AName.size();
  size_t digits = end;
  while (digits > 0 && AName[digits - 1] >= '0' && AName[digits - 1] <= '9') --digits;
  if (digits == end) return AName + "1";
  std::string number = AName.substr(digits);
  number.erase(0, std::min(number.find_first_not_of('0'), number.size() - 1));
  size_t i = number.size();
  while (i > 0 && number[i - 1] == '9') number[--i] = '0';
  if (i == 0) number.insert(number.begin(), '1');
  else ++number[i - 1];
  return AName.substr(0, digits) + number;
}

// Looks for one value among those an object names in DefineProperties and reads it.
class TReadFiler : public TFiler {
public:
  TReadFiler(std::string_view AName, const TTextValue& AValue) : FName(AName), FValue(AValue) {}
  bool Found() const { return FFound; }

  void DefineIntegerProperty(std::string_view AName, std::function<void(int64_t)> ARead, std::function<int64_t()>,
                             bool) override {
    if (Match(AName)) ARead(IntegerValue(FValue));
  }
  void DefineBooleanProperty(std::string_view AName, std::function<void(bool)> ARead, std::function<bool()>,
                             bool) override {
    if (Match(AName)) ARead(BooleanValue(FValue));
  }
  void DefineBinaryProperty(std::string_view AName, std::function<void(const std::vector<uint8_t>&)> ARead,
                            std::function<std::vector<uint8_t>()>, bool) override {
    if (!Match(AName)) return;
    if (FValue.Kind != TTextValueKind::Binary) InvalidValueError();
    ARead(std::vector<uint8_t>(FValue.Text.begin(), FValue.Text.end()));
  }

private:
  bool Match(std::string_view AName) {
    if (FFound || !SameText(AName, FName)) return false;
    FFound = true;
    return true;
  }

  std::string_view FName;
  const TTextValue& FValue;
  bool FFound = false;
};

class TTextReader {
public:
  explicit TTextReader(const TFindComponentClass& AFindClass) : FFindClass(AFindClass) {}

  // The root read from ANode, with everything it owns; a failure frees what was made.
  TComponent* Read(const TTextObject& ANode, TComponent* AOwner) {
    TOwnedPtr<TComponent> root(CreateComponent(ANode, AOwner));
    FRoot = root.get();
    if (!ANode.Name.empty()) root->SetName(std::string(ANode.Name));
    ReadBlock(root.get(), ANode);
    ResolveReferences();
    for (TComponent* c : FCreated) {
      c->SetComponentStateFlag(csReading, false);
      c->SetComponentStateFlag(csLoading, false);
    }
    return root.release();
  }

private:
  struct TPendingReference {
    TPersistent* Instance;
    const TPropInfo* Prop;
    std::string_view Name;  // in the parsed text, which outlives the reader
    TPersistent* Owner;     // the component or item whose line it is, which names it in an error
    std::string_view Path;
    bool Dead = false;
  };

  TComponent* CreateComponent(const TTextObject& ANode, TComponent* AOwner) {
    TClass cls = FFindClass ? FFindClass(ANode.ClassName) : nullptr;
    if (!cls || !cls->IsComponentClass())
      throw EClassNotFound(Format("Class \"%s\" not found", {std::string_view(ANode.ClassName)}));
    TComponent* c = cls->CreateComponent(AOwner);
    c->SetComponentStateFlag(csLoading, true);
    c->SetComponentStateFlag(csReading, true);
    FCreated.push_back(c);
    return c;
  }

  // The block's property lines in file order, then its nested blocks, each owned by the root.
  void ReadBlock(TComponent* AComponent, const TTextObject& ANode) {
    for (const TTextProperty& line : ANode.Properties) ApplyLine(AComponent, line);
    for (const TTextObject& child : ANode.Children) {
      TComponent* c = CreateComponent(child, FRoot);
      if (!child.Name.empty()) c->SetName(UniqueName(child.Name));
      ReadBlock(c, child);
    }
  }

  // Names are compared ignoring letter case with those the root owns (its own name index); a
  // taken name is replaced by its successor until it is free. Each taken name remembers where
  // its last search ended, so that many blocks of one name do not search the same names again
  // and again.
  std::string UniqueName(std::string_view AName) {
    if (!IsTaken(AName)) return std::string(AName);
    std::string key = LowerCase(AName);
    std::vector<std::string> visited;
    while (IsTaken(key)) {
      visited.push_back(key);
      auto it = FNextFree.find(key);
      key = it != FNextFree.end() ? it->second : SuccessorName(key);
    }
    for (const std::string& v : visited) FNextFree[v] = key;
    // Only trailing digits change, so the name keeps the letter case it was written in.
    size_t digits = AName.size();
    while (digits > 0 && AName[digits - 1] >= '0' && AName[digits - 1] <= '9') --digits;
    size_t keyDigits = key.size();
    while (keyDigits > 0 && key[keyDigits - 1] >= '0' && key[keyDigits - 1] <= '9') --keyDigits;
    return std::string(AName.substr(0, digits)) + key.substr(keyDigits);
  }

  bool IsTaken(std::string_view AName) const { return FRoot->FindComponent(AName) != nullptr; }

  // How errors name the component or item a line belongs to: its name, or its class name for an
  // item or a component without a name.
  static std::string ContextOf(TPersistent* AOwner) {
    if (auto* c = dynamic_cast<TComponent*>(AOwner); c && !c->Name().empty()) return c->Name();
    return AOwner->ClassName();
  }

  void ApplyLine(TPersistent* AObj, const TTextProperty& ALine) {
    try {
      ApplyPath(AObj, ALine);
    } catch (const EPropertyReadError&) {
      throw;
    } catch (const Exception& e) {
      throw EPropertyReadError(ReadingError(ContextOf(AObj), ALine.Path, e.Message()));
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      throw EPropertyReadError(ReadingError(ContextOf(AObj), ALine.Path, e.what()));
    }
  }

  void ApplyPath(TPersistent* AObj, const TTextProperty& ALine) {
    const size_t lastDot = ALine.Path.rfind('.');
    const std::string_view last = lastDot == std::string_view::npos ? ALine.Path : ALine.Path.substr(lastDot + 1);
    std::string_view rest = lastDot == std::string_view::npos ? std::string_view() : ALine.Path.substr(0, lastDot);
    TPersistent* cur = AObj;
    while (!rest.empty()) {
      const std::string_view element = NextElement(rest);
      const TPropInfo* p = cur->ClassType()->FindProperty(element);
      if (!p) throw EReadError(Format("Unknown property: \"%s\"", {element}));
      TPersistent* next = nullptr;
      if (p->IsPersistentObject() && p->GetObject) next = dynamic_cast<TPersistent*>(p->GetObject(cur));
      if (!next) throw EReadError("Invalid property path");
      cur = next;
    }
    if (const TPropInfo* p = cur->ClassType()->FindProperty(last)) {
      ApplyValue(cur, p, AObj, ALine);
      return;
    }
    TReadFiler filer(last, ALine.Value);
    cur->DefineProperties(filer);
    if (!filer.Found()) throw EReadError(Format("Unknown property: \"%s\"", {last}));
  }

  void ApplyValue(TPersistent* AObj, const TPropInfo* AProp, TPersistent* AOwner, const TTextProperty& ALine) {
    const TTextValue& v = ALine.Value;
    auto checkWritable = [AProp] {
      if (!AProp->IsWritable()) throw EReadError("Property is read only");
    };
    switch (AProp->Kind()) {
      case TTypeKind::tkInteger: {
        int32_t value = IntegerValue(v);
        if (value < AProp->PropType->MinValue || value > AProp->PropType->MaxValue) InvalidValueError();
        checkWritable();
        AProp->SetOrd(AObj, value);
        return;
      }
      case TTypeKind::tkBool: {
        bool value = BooleanValue(v);
        checkWritable();
        AProp->SetOrd(AObj, value ? 1 : 0);
        return;
      }
      case TTypeKind::tkEnumeration: {
        int64_t value = v.Kind == TTextValueKind::Identifier ? AProp->PropType->EnumValue(v.Text) : -1;
        if (value < 0) InvalidValueError();
        checkWritable();
        AProp->SetOrd(AObj, value);
        return;
      }
      case TTypeKind::tkFloat: {
        float value = SingleValue(v);
        checkWritable();
        AProp->SetFloat(AObj, value);
        return;
      }
      case TTypeKind::tkString:
        if (v.Kind != TTextValueKind::String) InvalidValueError();
        checkWritable();
        AProp->SetStr(AObj, std::string(v.Text));
        return;
      case TTypeKind::tkClass:
        break;
    }
    if (AProp->IsCollection()) {
      auto* collection = AProp->GetObject ? dynamic_cast<TCollection*>(AProp->GetObject(AObj)) : nullptr;
      if (v.Kind != TTextValueKind::Collection || !collection) InvalidValueError();
      ReadCollection(collection, v);
    } else if (AProp->IsComponentReference()) {
      if (v.Kind != TTextValueKind::Identifier) InvalidValueError();
      checkWritable();
      if (SameText(v.Text, "nil")) {
        AProp->SetObject(AObj, nullptr);
        return;
      }
      FPending.push_back({AObj, AProp, v.Text, AOwner, ALine.Path});
    } else {
      InvalidValueError();
    }
  }

  // The collection is filled in place: emptied when it holds items, then one item appended per
  // item block, with that block's lines applied to it.
  void ReadCollection(TCollection* ACollection, const TTextValue& AValue) {
    if (ACollection->Count() > 0) {
      // References read for the items about to go must not reach them later.
      auto it = FReadRanges.find(ACollection);
      if (it != FReadRanges.end()) {
        for (auto [first, last] : it->second)
          for (size_t i = first; i < last; ++i) FPending[i].Dead = true;
        FReadRanges.erase(it);
      }
      ACollection->Clear();
    }
    // The references read for the items (and for collections inside them) follow each other
    // in FPending; their range is kept with the collection.
    const size_t first = FPending.size();
    for (const TTextItem& itemNode : AValue.Items) {
      TCollectionItem* item = ACollection->Add();
      for (const TTextProperty& line : itemNode.Properties) ApplyLine(item, line);
    }
    if (FPending.size() > first) FReadRanges[ACollection].emplace_back(first, FPending.size());
  }

  // Names of the root's components, letter case ignored; "Owner" is the root unless a
  // component bears that name; A.B is B among the components A owns.
  TComponent* FindReference(std::string_view AName) {
    std::string_view rest = AName;
    const std::string_view first = NextElement(rest);
    TComponent* cur = FRoot->FindComponent(first);
    if (!cur && SameText(first, "Owner")) cur = FRoot;
    while (cur && !rest.empty()) cur = cur->FindComponent(NextElement(rest));
    return cur;
  }

  void ResolveReferences() {
    for (size_t i = 0; i < FPending.size(); ++i) {
      if (FPending[i].Dead) continue;
      const TPendingReference& ref = FPending[i];
      TComponent* target = FindReference(ref.Name);
      if (!target) continue;
      if (!target->InheritsFrom(ref.Prop->PropClass()))
        throw EReadError(ReadingError(ContextOf(ref.Owner), ref.Path,
                                      Format("Cannot assign a %s to a property of type %s",
                                             {target->ClassName(), ref.Prop->PropClass()->ClassName()})));
      // The write accessor's own errors (a reference list's class restriction) pass unchanged.
      ref.Prop->SetObject(ref.Instance, target);
    }
  }

  const TFindComponentClass& FFindClass;
  TComponent* FRoot = nullptr;
  std::vector<TComponent*> FCreated;
  std::unordered_map<std::string, std::string> FNextFree;
  std::vector<TPendingReference> FPending;
  // Per collection that was read, the ranges of FPending that its items' references take.
  std::unordered_map<TCollection*, std::vector<std::pair<size_t, size_t>>> FReadRanges;
};

}  // namespace

TComponent* ReadComponentFromTextStream(std::string_view AText, const TFindComponentClass& AFindClass,
                                        TComponent* AOwner, TComponent* /*AParent*/) {
  TTextDocument tree = ParseComponentText(AText);
  TTextReader reader(AFindClass);
  try {
    return reader.Read(tree.Root(), AOwner);
  } catch (const Exception&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw EReadError("Out of memory while reading");
  } catch (const std::exception& e) {
    throw EReadError(e.what());
  }
}

TComponent* ReadComponentFromTextStream(std::istream& AStream, const TFindComponentClass& AFindClass,
                                        TComponent* AOwner, TComponent* AParent) {
  std::string text;
  char buf[65536];
  while (AStream.read(buf, sizeof buf) || AStream.gcount() > 0) {
    text.append(buf, static_cast<size_t>(AStream.gcount()));
    if (text.size() > TextLimits().TextSize)
      throw EReadError(
          Format("Document too large: more than %d bytes", {static_cast<long long>(TextLimits().TextSize)}));
  }
  if (AStream.bad()) throw EReadError("Stream read error");
  return ReadComponentFromTextStream(text, AFindClass, AOwner, AParent);
}
