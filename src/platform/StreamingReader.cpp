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

[[noreturn]] void InvalidValue() { throw EReadError("Invalid value for property"); }

std::string ReadingError(std::string_view Context, std::string_view Path, std::string_view Message) {
  return Format("Error reading %s%s%s: %s", {Context, ".", Path, Message});
}

// Takes the first element off a dotted path and returns it; Path keeps the rest (empty after
// the last element).
std::string_view NextElement(std::string_view& Path) {
  size_t dot = Path.find('.');
  std::string_view element = Path.substr(0, dot);
  Path = dot == std::string_view::npos ? std::string_view() : Path.substr(dot + 1);
  return element;
}

int32_t IntegerValue(const TTextValue& V) {
  if (V.Kind != TTextValueKind::Integer) InvalidValue();
  std::optional<int32_t> v = TryStrToInt(V.Text);
  if (!v) InvalidValue();
  return *v;
}

float SingleValue(const TTextValue& V) {
  std::optional<float> f;
  if (V.Kind == TTextValueKind::Float || (V.Kind == TTextValueKind::Integer && V.Text[0] != '$')) {
    f = TextToSingle(V.Text);
  } else if (V.Kind == TTextValueKind::Integer) {
    f = static_cast<float>(IntegerValue(V));
  }
  if (!f) InvalidValue();
  return *f;
}

bool BooleanValue(const TTextValue& V) {
  if (V.Kind == TTextValueKind::Identifier) {
    if (SameText(V.Text, "True")) return true;
    if (SameText(V.Text, "False")) return false;
  }
  InvalidValue();
}

// The next name to try when a name is taken: its trailing digits plus 1, or "1" appended.
std::string SuccessorName(const std::string& Name) {
  size_t end = Name.size();
  size_t digits = end;
  while (digits > 0 && Name[digits - 1] >= '0' && Name[digits - 1] <= '9') --digits;
  if (digits == end) return Name + "1";
  std::string number = Name.substr(digits);
  number.erase(0, std::min(number.find_first_not_of('0'), number.size() - 1));
  size_t i = number.size();
  while (i > 0 && number[i - 1] == '9') number[--i] = '0';
  if (i == 0) number.insert(number.begin(), '1');
  else ++number[i - 1];
  return Name.substr(0, digits) + number;
}

// Looks for one value among those an object names in DefineProperties and reads it.
class TReadFiler : public TFiler {
public:
  TReadFiler(std::string_view Name, const TTextValue& Value) : FName(Name), FValue(Value) {}
  bool Found() const { return FFound; }

  void DefineIntegerProperty(std::string_view Name, std::function<void(int64_t)> Read, std::function<int64_t()>,
                             bool) override {
    if (Match(Name)) Read(IntegerValue(FValue));
  }
  void DefineBooleanProperty(std::string_view Name, std::function<void(bool)> Read, std::function<bool()>,
                             bool) override {
    if (Match(Name)) Read(BooleanValue(FValue));
  }
  void DefineBinaryProperty(std::string_view Name, std::function<void(const std::vector<uint8_t>&)> Read,
                            std::function<std::vector<uint8_t>()>, bool) override {
    if (!Match(Name)) return;
    if (FValue.Kind != TTextValueKind::Binary) InvalidValue();
    Read(std::vector<uint8_t>(FValue.Text.begin(), FValue.Text.end()));
  }

private:
  bool Match(std::string_view Name) {
    if (FFound || !SameText(Name, FName)) return false;
    FFound = true;
    return true;
  }

  std::string_view FName;
  const TTextValue& FValue;
  bool FFound = false;
};

class TTextReader {
public:
  explicit TTextReader(const TFindComponentClass& FindClass) : FFindClass(FindClass) {}

  // The root read from Node, with everything it owns; a failure frees what was made.
  TComponent* Read(const TTextObject& Node, TComponent* AOwner) {
    TOwnedPtr<TComponent> root(CreateComponent(Node, AOwner));
    FRoot = root.get();
    if (!Node.Name.empty()) root->SetName(std::string(Node.Name));
    ReadBlock(root.get(), Node);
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

  TComponent* CreateComponent(const TTextObject& Node, TComponent* AOwner) {
    TClass cls = FFindClass ? FFindClass(Node.ClassName) : nullptr;
    if (!cls || !cls->IsComponentClass())
      throw EClassNotFound(Format("Class \"%s\" not found", {std::string_view(Node.ClassName)}));
    TComponent* c = cls->CreateComponent(AOwner);
    c->SetComponentStateFlag(csLoading, true);
    c->SetComponentStateFlag(csReading, true);
    FCreated.push_back(c);
    return c;
  }

  // The block's property lines in file order, then its nested blocks, each owned by the root.
  void ReadBlock(TComponent* C, const TTextObject& Node) {
    for (const TTextProperty& line : Node.Properties) ApplyLine(C, line);
    for (const TTextObject& child : Node.Children) {
      TComponent* c = CreateComponent(child, FRoot);
      if (!child.Name.empty()) c->SetName(UniqueName(child.Name));
      ReadBlock(c, child);
    }
  }

  // Names are compared ignoring letter case with those the root owns (its own name index); a
  // taken name is replaced by its successor until it is free. Each taken name remembers where
  // its last search ended, so that many blocks of one name do not search the same names again
  // and again.
  std::string UniqueName(std::string_view Name) {
    if (!IsTaken(Name)) return std::string(Name);
    std::string key = LowerCase(Name);
    std::vector<std::string> visited;
    while (IsTaken(key)) {
      visited.push_back(key);
      auto it = FNextFree.find(key);
      key = it != FNextFree.end() ? it->second : SuccessorName(key);
    }
    for (const std::string& v : visited) FNextFree[v] = key;
    // Only trailing digits change, so the name keeps the letter case it was written in.
    size_t digits = Name.size();
    while (digits > 0 && Name[digits - 1] >= '0' && Name[digits - 1] <= '9') --digits;
    size_t keyDigits = key.size();
    while (keyDigits > 0 && key[keyDigits - 1] >= '0' && key[keyDigits - 1] <= '9') --keyDigits;
    return std::string(Name.substr(0, digits)) + key.substr(keyDigits);
  }

  bool IsTaken(std::string_view Name) const { return FRoot->FindComponent(Name) != nullptr; }

  // How errors name the component or item a line belongs to: its name, or its class name for an
  // item or a component without a name.
  static std::string ContextOf(TPersistent* Owner) {
    if (auto* c = dynamic_cast<TComponent*>(Owner); c && !c->Name().empty()) return c->Name();
    return Owner->ClassName();
  }

  void ApplyLine(TPersistent* Obj, const TTextProperty& Line) {
    try {
      ApplyPath(Obj, Line);
    } catch (const EPropertyReadError&) {
      throw;
    } catch (const Exception& e) {
      throw EPropertyReadError(ReadingError(ContextOf(Obj), Line.Path, e.Message()));
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      throw EPropertyReadError(ReadingError(ContextOf(Obj), Line.Path, e.what()));
    }
  }

  void ApplyPath(TPersistent* Obj, const TTextProperty& Line) {
    const size_t lastDot = Line.Path.rfind('.');
    const std::string_view last = lastDot == std::string_view::npos ? Line.Path : Line.Path.substr(lastDot + 1);
    std::string_view rest = lastDot == std::string_view::npos ? std::string_view() : Line.Path.substr(0, lastDot);
    TPersistent* cur = Obj;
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
      ApplyValue(cur, p, Obj, Line);
      return;
    }
    TReadFiler filer(last, Line.Value);
    cur->DefineProperties(filer);
    if (!filer.Found()) throw EReadError(Format("Unknown property: \"%s\"", {last}));
  }

  void ApplyValue(TPersistent* Obj, const TPropInfo* P, TPersistent* Owner, const TTextProperty& Line) {
    const TTextValue& v = Line.Value;
    auto checkWritable = [P] {
      if (!P->IsWritable()) throw EReadError("Property is read only");
    };
    switch (P->Kind()) {
      case TTypeKind::tkInteger: {
        int32_t value = IntegerValue(v);
        if (value < P->PropType->MinValue || value > P->PropType->MaxValue) InvalidValue();
        checkWritable();
        P->SetOrd(Obj, value);
        return;
      }
      case TTypeKind::tkBool: {
        bool value = BooleanValue(v);
        checkWritable();
        P->SetOrd(Obj, value ? 1 : 0);
        return;
      }
      case TTypeKind::tkEnumeration: {
        int64_t value = v.Kind == TTextValueKind::Identifier ? P->PropType->EnumValue(v.Text) : -1;
        if (value < 0) InvalidValue();
        checkWritable();
        P->SetOrd(Obj, value);
        return;
      }
      case TTypeKind::tkFloat: {
        float value = SingleValue(v);
        checkWritable();
        P->SetFloat(Obj, value);
        return;
      }
      case TTypeKind::tkString:
        if (v.Kind != TTextValueKind::String) InvalidValue();
        checkWritable();
        P->SetStr(Obj, std::string(v.Text));
        return;
      case TTypeKind::tkClass:
        break;
    }
    if (P->IsCollection()) {
      auto* collection = P->GetObject ? dynamic_cast<TCollection*>(P->GetObject(Obj)) : nullptr;
      if (v.Kind != TTextValueKind::Collection || !collection) InvalidValue();
      ReadCollection(collection, v);
    } else if (P->IsComponentReference()) {
      if (v.Kind != TTextValueKind::Identifier) InvalidValue();
      checkWritable();
      if (SameText(v.Text, "nil")) {
        P->SetObject(Obj, nullptr);
        return;
      }
      FPending.push_back({Obj, P, v.Text, Owner, Line.Path});
    } else {
      InvalidValue();
    }
  }

  // The collection is filled in place: emptied when it holds items, then one item appended per
  // item block, with that block's lines applied to it.
  void ReadCollection(TCollection* C, const TTextValue& V) {
    if (C->Count() > 0) {
      // References read for the items about to go must not reach them later.
      auto it = FReadRanges.find(C);
      if (it != FReadRanges.end()) {
        for (auto [first, last] : it->second)
          for (size_t i = first; i < last; ++i) FPending[i].Dead = true;
        FReadRanges.erase(it);
      }
      C->Clear();
    }
    // The references read for the items (and for collections inside them) follow each other
    // in FPending; their range is kept with the collection.
    const size_t first = FPending.size();
    for (const TTextItem& itemNode : V.Items) {
      TCollectionItem* item = C->Add();
      for (const TTextProperty& line : itemNode.Properties) ApplyLine(item, line);
    }
    if (FPending.size() > first) FReadRanges[C].emplace_back(first, FPending.size());
  }

  // Names of the root's components, letter case ignored; "Owner" is the root unless a
  // component bears that name; A.B is B among the components A owns.
  TComponent* FindReference(std::string_view Name) {
    std::string_view rest = Name;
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

TComponent* ReadComponentFromTextStream(std::string_view Text, const TFindComponentClass& FindClass, TComponent* AOwner,
                                        TComponent* /*AParent*/) {
  TTextDocument tree = ParseComponentText(Text);
  TTextReader reader(FindClass);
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

TComponent* ReadComponentFromTextStream(std::istream& Stream, const TFindComponentClass& FindClass, TComponent* AOwner,
                                        TComponent* AParent) {
  std::string text;
  char buf[65536];
  while (Stream.read(buf, sizeof buf) || Stream.gcount() > 0) {
    text.append(buf, static_cast<size_t>(Stream.gcount()));
    if (text.size() > TextLimits().TextSize)
      throw EReadError(
          Format("Document too large: more than %d bytes", {static_cast<long long>(TextLimits().TextSize)}));
  }
  if (Stream.bad()) throw EReadError("Stream read error");
  return ReadComponentFromTextStream(text, FindClass, AOwner, AParent);
}
