#include <ostream>

#include "platform/Collection.h"
#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/Filer.h"
#include "platform/FloatText.h"
#include "platform/Streaming.h"
#include "platform/TypeInfo.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// A string as apostrophe runs, with "#" codes for the characters below 32.
std::string QuotedText(std::string_view S) {
  if (S.empty()) return "''";
  std::string out;
  bool inRun = false;
  for (char c : S) {
    auto code = static_cast<unsigned char>(c);
    if (code >= 32) {
      if (!inRun) out += '\'';
      inRun = true;
      out += c;
      if (c == '\'') out += '\'';
    } else {
      if (inRun) out += '\'';
      inRun = false;
      out += '#';
      out += std::to_string(code);
    }
  }
  if (inRun) out += '\'';
  return out;
}

class TTextWriter {
public:
  TTextWriter(std::string& Out, TComponent* Root) : FOut(Out), FRoot(Root) {}

  void WriteObject(TComponent* C, int Indent, bool IsRoot) {
    StartLine(Indent);
    FOut += "object ";
    if (!C->Name().empty()) {
      FOut += C->Name();
      FOut += ": ";
    }
    FOut += C->ClassName();
    FOut += kLineEnd;
    WriteProperties(C, "", Indent + 2);
    // Only the root's owned components are its children in the text.
    if (IsRoot)
      for (TComponent* child : C->ComponentList()) WriteObject(child, Indent + 2, false);
    StartLine(Indent);
    FOut += "end";
    FOut += kLineEnd;
  }

  // The published properties (ancestors' first, in declaration order), then the values the
  // object names in DefineProperties.
  void WriteProperties(TPersistent* Obj, const std::string& Prefix, int Indent);

  void WriteLine(int Indent, const std::string& Name, std::string_view Value) {
    StartLine(Indent);
    FOut += Name;
    FOut += " = ";
    FOut += Value;
    FOut += kLineEnd;
  }

  void WriteBinary(int Indent, const std::string& Name, const std::vector<uint8_t>& Bytes) {
    static const char hex[] = "0123456789ABCDEF";
    StartLine(Indent);
    FOut += Name;
    FOut += " = {";
    FOut += kLineEnd;
    for (size_t i = 0; i < Bytes.size(); i += 32) {
      StartLine(Indent + 2);
      for (size_t j = i; j < Bytes.size() && j < i + 32; ++j) {
        FOut += hex[Bytes[j] >> 4];
        FOut += hex[Bytes[j] & 15];
      }
      FOut += kLineEnd;
    }
    StartLine(Indent);
    FOut += '}';
    FOut += kLineEnd;
  }

private:
  void StartLine(int Indent) { FOut.append(static_cast<size_t>(Indent), ' '); }

  void WriteProperty(TPersistent* Obj, const TPropInfo* P, const std::string& Prefix, int Indent);
  void WriteCollection(TCollection* C, const std::string& Name, int Indent);

  // The name a reference is written as; empty when it cannot be named.
  std::string ReferenceText(const TComponent* Target) const {
    if (Target == FRoot) return "Owner";
    if (Target->Name().empty()) return {};
    if (Target->Owner() == FRoot) return Target->Name();
    if (Target->Owner() && !Target->Owner()->Name().empty()) return Target->Owner()->Name() + "." + Target->Name();
    return Target->Name() + ".Owner";
  }

  std::string& FOut;
  TComponent* FRoot;
};

class TWriteFiler : public TFiler {
public:
  TWriteFiler(TTextWriter& Writer, const std::string& Prefix, int Indent)
      : FWriter(Writer), FPrefix(Prefix), FIndent(Indent) {}

  void DefineIntegerProperty(std::string_view Name, std::function<void(int64_t)>, std::function<int64_t()> Write,
                             bool HasData) override {
    if (HasData) FWriter.WriteLine(FIndent, FPrefix + std::string(Name), std::to_string(Write()));
  }
  void DefineBooleanProperty(std::string_view Name, std::function<void(bool)>, std::function<bool()> Write,
                             bool HasData) override {
    if (HasData) FWriter.WriteLine(FIndent, FPrefix + std::string(Name), Write() ? "True" : "False");
  }
  void DefineBinaryProperty(std::string_view Name, std::function<void(const std::vector<uint8_t>&)>,
                            std::function<std::vector<uint8_t>()> Write, bool HasData) override {
    if (HasData) FWriter.WriteBinary(FIndent, FPrefix + std::string(Name), Write());
  }

private:
  TTextWriter& FWriter;
  const std::string& FPrefix;
  int FIndent;
};

void TTextWriter::WriteProperties(TPersistent* Obj, const std::string& Prefix, int Indent) {
  for (const TPropInfo* p : Obj->ClassType()->Properties()) WriteProperty(Obj, p, Prefix, Indent);
  TWriteFiler filer(*this, Prefix, Indent);
  Obj->DefineProperties(filer);
}

void TTextWriter::WriteProperty(TPersistent* Obj, const TPropInfo* P, const std::string& Prefix, int Indent) {
  if (!P->ShouldWrite(Obj)) return;
  bool inPlace = P->IsCollection() || P->IsPersistentObject();
  // A value that could not be read back (no write accessor) is not written.
  if (!P->IsWritable() && !inPlace) return;
  std::string name = Prefix + P->Name;
  switch (P->Kind()) {
    case TTypeKind::tkInteger:
      WriteLine(Indent, name, std::to_string(P->GetOrd(Obj)));
      return;
    case TTypeKind::tkFloat:
      WriteLine(Indent, name, SingleToText(P->GetFloat(Obj)));
      return;
    case TTypeKind::tkBool:
    case TTypeKind::tkEnumeration: {
      int64_t v = P->GetOrd(Obj);
      std::string text = P->PropType->EnumName(v);
      WriteLine(Indent, name, text.empty() ? std::to_string(v) : text);
      return;
    }
    case TTypeKind::tkString:
      WriteLine(Indent, name, QuotedText(P->GetStr(Obj)));
      return;
    case TTypeKind::tkClass:
      break;
  }
  TObject* value = P->GetObject(Obj);
  if (!value) return;
  if (P->IsComponentReference()) {
    auto* target = dynamic_cast<TComponent*>(value);
    std::string text = target ? ReferenceText(target) : std::string();
    if (!text.empty()) WriteLine(Indent, name, text);
  } else if (P->IsCollection()) {
    WriteCollection(static_cast<TCollection*>(value), name, Indent);
  } else if (auto* nested = dynamic_cast<TPersistent*>(value)) {
    WriteProperties(nested, name + ".", Indent);
  }
}

void TTextWriter::WriteCollection(TCollection* C, const std::string& Name, int Indent) {
  StartLine(Indent);
  FOut += Name;
  FOut += " = <";
  if (C->Count() == 0) {
    FOut += '>';
    FOut += kLineEnd;
    return;
  }
  StartLine(Indent);
  FOut += kLineEnd;
  for (int i = 0; i < C->Count(); ++i) {
    StartLine(Indent + 2);
    FOut += "item";
    FOut += kLineEnd;
    WriteProperties(C->Items(i), "", Indent + 4);
    StartLine(Indent + 2);
    FOut += "end";
    if (i + 1 < C->Count()) StartLine(Indent);
    else FOut += '>';
    FOut += kLineEnd;
  }
}

}  // namespace

std::string WriteComponentAsText(TComponent* Root) {
  std::string out;
  TTextWriter writer(out, Root);
  writer.WriteObject(Root, 0, true);
  return out;
}

void WriteComponentAsTextToStream(std::ostream& Stream, TComponent* Root) {
  std::string text = WriteComponentAsText(Root);
  Stream.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!Stream) throw EWriteError("Stream write error");
}
