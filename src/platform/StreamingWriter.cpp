/*
 * Turns a component tree into indented text: an "object Name: Class" block for each component,
 * then its property lines and its children, closed by "end". WriteComponentAsText drives a
 * TTextWriter, which appends everything to one string. WriteProperties walks the class's published
 * properties through WriteProperty, then passes a TWriteFiler to the object's DefineProperties, so
 * extra values come out in the same "Name = Value" form. Owned persistent objects are flattened
 * into dotted names, collections become "< item … end >" blocks, and component references are
 * written as names resolved against the root. The stream variant builds the full text before
 * writing it.
 */
#include <ostream>

#include "platform/Collection.h"
#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/Filer.h"
#include "platform/FloatText.h"
#include "platform/Streaming.h"
#include "platform/TypeInfo.h"

namespace {

// Every line ends with CR LF, including the final "end".
constexpr std::string_view kLineEnd = "\r\n";

// A string as apostrophe runs, with "#" codes for the characters below 32.
std::string QuotedText(std::string_view AText) {
  // Empty text still needs a pair of apostrophes so that it reads as a string.
  if (AText.empty()) return "''";
  std::string out;
  bool inRun = false;
  for (char c : AText) {
    // The cast makes bytes of 128 and above count as printable rather than negative.
    auto code = static_cast<unsigned char>(c);
    if (code >= 32) {
      if (!inRun) out += '\'';
      inRun = true;
      out += c;
      // An apostrophe inside a run is doubled, so it's becomes 'it''s'.
      if (c == '\'') out += '\'';
    } else {
      if (inRun) out += '\'';
      inRun = false;
      out += '#';
      // A control character closes any open run and stands alone. For example, "a\tb" becomes
      // 'a'#9'b', and "\r\n" becomes #13#10.
      out += std::to_string(code);
    }
  }
  if (inRun) out += '\'';
  return out;
}

// FRoot is the component being written; ReferenceText compares against it to name references.
class TTextWriter {
public:
  TTextWriter(std::string& AOut, TComponent* ARoot) : FOut(AOut), FRoot(ARoot) {}

  void WriteObject(TComponent* AComponent, int AIndent, bool AIsRoot) {
    StartLine(AIndent);
    FOut += "object ";
    // An unnamed component is written as just "object ClassName".
    if (!AComponent->Name().empty()) {
      FOut += AComponent->Name();
      FOut += ": ";
    }
    FOut += AComponent->ClassName();
    FOut += kLineEnd;
    WriteProperties(AComponent, "", AIndent + 2);
    // Only the root's owned components are its children in the text.
    if (AIsRoot)
      for (TComponent* child : AComponent->ComponentList()) WriteObject(child, AIndent + 2, false);
    StartLine(AIndent);
    FOut += "end";
    FOut += kLineEnd;
  }

  // The published properties (ancestors' first, in declaration order), then the values the
  // object names in DefineProperties.
  void WriteProperties(TPersistent* AObj, const std::string& APrefix, int AIndent);

  void WriteLine(int AIndent, const std::string& AName, std::string_view AValue) {
    StartLine(AIndent);
    FOut += AName;
    FOut += " = ";
    FOut += AValue;
    FOut += kLineEnd;
  }

  // Writes bytes as uppercase hex, high nibble first, 32 bytes (64 characters) per line between
  // "{" and "}". For example, bytes 0x0A, 0xFF give "0AFF". An empty vector gives only the two
  // brace lines.
  void WriteBinary(int AIndent, const std::string& AName, const std::vector<uint8_t>& ABytes) {
    static const char hex[] = "0123456789ABCDEF";
    StartLine(AIndent);
    FOut += AName;
    FOut += " = {";
    FOut += kLineEnd;
    for (size_t i = 0; i < ABytes.size(); i += 32) {
      StartLine(AIndent + 2);
      for (size_t j = i; j < ABytes.size() && j < i + 32; ++j) {
        FOut += hex[ABytes[j] >> 4];
        FOut += hex[ABytes[j] & 15];
      }
      FOut += kLineEnd;
    }
    StartLine(AIndent);
    FOut += '}';
    FOut += kLineEnd;
  }

private:
  void StartLine(int AIndent) { FOut.append(static_cast<size_t>(AIndent), ' '); }

  void WriteProperty(TPersistent* AObj, const TPropInfo* AProp, const std::string& APrefix, int AIndent);
  void WriteCollection(TCollection* ACollection, const std::string& AName, int AIndent);

  // The name a reference is written as; empty when it cannot be named.
  std::string ReferenceText(const TComponent* ATarget) const {
    // The root itself is written as "Owner". A component owned by the root is written by its plain
    // name. One owned by another named component is qualified with that owner's name, as
    // "Panel1.Button1".
    if (ATarget == FRoot) return "Owner";
    if (ATarget->Name().empty()) return {};
    if (ATarget->Owner() == FRoot) return ATarget->Name();
    if (ATarget->Owner() && !ATarget->Owner()->Name().empty()) return ATarget->Owner()->Name() + "." + ATarget->Name();
    return ATarget->Name() + ".Owner";
  }

  // This is the caller's string, so it must outlive the writer.
  std::string& FOut;
  TComponent* FRoot;
};

// Routes the values an object defines in DefineProperties into writer lines, using the current
// prefix and indent. The read callbacks are ignored.
class TWriteFiler : public TFiler {
public:
  TWriteFiler(TTextWriter& AWriter, const std::string& APrefix, int AIndent)
      : FWriter(AWriter), FPrefix(APrefix), FIndent(AIndent) {}

  void DefineIntegerProperty(std::string_view AName, std::function<void(int64_t)>, std::function<int64_t()> AWrite,
                             bool AHasData) override {
    // A value is written only when the object reports data. The prefix gives values defined by
    // nested objects dotted names as well.
    if (AHasData) FWriter.WriteLine(FIndent, FPrefix + std::string(AName), std::to_string(AWrite()));
  }
  void DefineBooleanProperty(std::string_view AName, std::function<void(bool)>, std::function<bool()> AWrite,
                             bool AHasData) override {
    if (AHasData) FWriter.WriteLine(FIndent, FPrefix + std::string(AName), AWrite() ? "True" : "False");
  }
  void DefineBinaryProperty(std::string_view AName, std::function<void(const std::vector<uint8_t>&)>,
                            std::function<std::vector<uint8_t>()> AWrite, bool AHasData) override {
    if (AHasData) FWriter.WriteBinary(FIndent, FPrefix + std::string(AName), AWrite());
  }

private:
  TTextWriter& FWriter;
  // This is held by reference, so the filer must not outlive the caller's prefix string.
  // WriteProperties keeps it local for this reason.
  const std::string& FPrefix;
  int FIndent;
};

void TTextWriter::WriteProperties(TPersistent* AObj, const std::string& APrefix, int AIndent) {
  // Published properties come first, then defined ones. The reader sees them in this order.
  for (const TPropInfo* p : AObj->ClassType()->Properties()) WriteProperty(AObj, p, APrefix, AIndent);
  TWriteFiler filer(*this, APrefix, AIndent);
  AObj->DefineProperties(filer);
}

void TTextWriter::WriteProperty(TPersistent* AObj, const TPropInfo* AProp, const std::string& APrefix, int AIndent) {
  // Skips values that are not stored or that equal their declared default.
  if (!AProp->ShouldWrite(AObj)) return;
  // Collections and owned objects are filled in place through their getter, so they are written
  // even without a setter.
  bool inPlace = AProp->IsCollection() || AProp->IsPersistentObject();
  // A value that could not be read back (no write accessor) is not written.
  if (!AProp->IsWritable() && !inPlace) return;
  std::string name = APrefix + AProp->Name;
  switch (AProp->Kind()) {
    case TTypeKind::tkInteger:
      WriteLine(AIndent, name, std::to_string(AProp->GetOrd(AObj)));
      return;
    case TTypeKind::tkFloat:
      WriteLine(AIndent, name, SingleToText(AProp->GetFloat(AObj)));
      return;
    case TTypeKind::tkBool:
    case TTypeKind::tkEnumeration: {
      int64_t v = AProp->GetOrd(AObj);
      std::string text = AProp->PropType->EnumName(v);
      // A value outside the name list falls back to its number. For example, 5 in a three-name
      // enumeration is written as "5".
      WriteLine(AIndent, name, text.empty() ? std::to_string(v) : text);
      return;
    }
    case TTypeKind::tkString:
      WriteLine(AIndent, name, QuotedText(AProp->GetStr(AObj)));
      return;
    case TTypeKind::tkClass:
      break;
  }
  // Only class-typed properties reach this point. A null object writes nothing.
  TObject* value = AProp->GetObject(AObj);
  if (!value) return;
  if (AProp->IsComponentReference()) {
    auto* target = dynamic_cast<TComponent*>(value);
    std::string text = target ? ReferenceText(target) : std::string();
    // A reference that cannot be named is left out entirely, not written empty.
    if (!text.empty()) WriteLine(AIndent, name, text);
  } else if (AProp->IsCollection()) {
    WriteCollection(static_cast<TCollection*>(value), name, AIndent);
  } else if (auto* nested = dynamic_cast<TPersistent*>(value)) {
    // An owned object's properties stay at the same indent, named "Point.<sub-property>" for a
    // property Point.
    WriteProperties(nested, name + ".", AIndent);
  }
}

void TTextWriter::WriteCollection(TCollection* ACollection, const std::string& AName, int AIndent) {
  StartLine(AIndent);
  FOut += AName;
  FOut += " = <";
  // An empty collection is written on one line as "Name = <>".
  if (ACollection->Count() == 0) {
    FOut += '>';
    FOut += kLineEnd;
    return;
  }
  StartLine(AIndent);
  FOut += kLineEnd;
  for (int i = 0; i < ACollection->Count(); ++i) {
    StartLine(AIndent + 2);
    FOut += "item";
    FOut += kLineEnd;
    WriteProperties(ACollection->Items(i), "", AIndent + 4);
    StartLine(AIndent + 2);
    FOut += "end";
    // Between items a new line starts. After the last item, ">" follows "end" directly, as in
    // "end>".
    if (i + 1 < ACollection->Count()) StartLine(AIndent);
    else FOut += '>';
    FOut += kLineEnd;
  }
}

}  // namespace

// Counts the root plus its directly owned components, matching WriteObject, which writes children
// only for the root.
size_t TextObjectCount(const TComponent* ARoot) { return 1 + static_cast<size_t>(ARoot->ComponentCount()); }

std::string WriteComponentAsText(TComponent* ARoot) {
  std::string out;
  TTextWriter writer(out, ARoot);
  writer.WriteObject(ARoot, 0, true);
  return out;
}

void WriteComponentAsTextToStream(std::ostream& AStream, TComponent* ARoot) {
  // The whole text is built before any write, so an exception while building leaves the stream
  // untouched.
  std::string text = WriteComponentAsText(ARoot);
  AStream.write(text.data(), static_cast<std::streamsize>(text.size()));
  // A failed or short write becomes an EWriteError.
  if (!AStream) throw EWriteError("Stream write error");
}
