#include "platform/StreamingParser.h"

#include <algorithm>
#include <limits>

#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/Strings.h"

namespace {

TTextLimits& Limits() {
  static TTextLimits limits;
  return limits;
}

}  // namespace

const TTextLimits& TextLimits() { return Limits(); }

TTextLimitsScope::TTextLimitsScope(const TTextLimits& ALimits) : FPrevious(Limits()) { Limits() = ALimits; }

TTextLimitsScope::~TTextLimitsScope() { Limits() = FPrevious; }

namespace {

enum class TTokenKind { EndOfText, Symbol, Integer, Float, String, Char };

struct TToken {
  TTokenKind Kind = TTokenKind::EndOfText;
  int Line = 1;
  std::string_view Text;  // Symbol, Integer, Float: as written; Char: the character
  std::string Value;      // String: the bytes
};

bool IsLetter(char AChar) { return (AChar >= 'a' && AChar <= 'z') || (AChar >= 'A' && AChar <= 'Z') || AChar == '_'; }
bool IsDigit(char AChar) { return AChar >= '0' && AChar <= '9'; }
bool IsHexDigit(char AChar) {
  return IsDigit(AChar) || (AChar >= 'a' && AChar <= 'f') || (AChar >= 'A' && AChar <= 'F');
}
int HexValue(char AChar) {
  if (IsDigit(AChar)) return AChar - '0';
  return (AChar | 0x20) - 'a' + 10;
}

[[noreturn]] void SyntaxError(std::string_view AMessage, int ALine) {
  throw EParserError(Format("%s on line %d", {AMessage, ALine}));
}

[[noreturn]] void StringTooLong(int ALine) {
  SyntaxError(Format("String too long (at most %d bytes)", {static_cast<long long>(TextLimits().StringSize)}), ALine);
}

class TTokenizer {
public:
  explicit TTokenizer(std::string_view AText) : FText(AText) { Next(); }

  const TToken& Current() const { return FToken; }
  TToken& Current() { return FToken; }

  void Next() {
    SkipBlanks();
    FToken.Line = FLine;
    FToken.Value.clear();
    if (FPos >= FText.size()) {
      FToken.Kind = TTokenKind::EndOfText;
      FToken.Text = {};
      return;
    }
    size_t start = FPos;
    char c = FText[FPos];
    if (IsLetter(c)) {
      while (FPos < FText.size() && (IsLetter(FText[FPos]) || IsDigit(FText[FPos]))) ++FPos;
      Set(TTokenKind::Symbol, start);
    } else if (IsDigit(c) || (c == '-' && IsDigit(At(FPos + 1)))) {
      ++FPos;
      while (IsDigit(At(FPos))) ++FPos;
      char n = At(FPos);
      bool isFloat = (n == '.' && (IsDigit(At(FPos + 1)) || At(FPos + 1) == 'E' || At(FPos + 1) == 'e')) || n == 'E' ||
                     n == 'e' || n == '+' || n == '-';
      if (isFloat) {
        while (FPos < FText.size() && (IsDigit(FText[FPos]) || FText[FPos] == '.' || FText[FPos] == '+' ||
                                       FText[FPos] == '-' || FText[FPos] == 'E' || FText[FPos] == 'e'))
          ++FPos;
      }
      Set(isFloat ? TTokenKind::Float : TTokenKind::Integer, start);
    } else if (c == '$' && IsHexDigit(At(FPos + 1))) {
      ++FPos;
      while (IsHexDigit(At(FPos))) ++FPos;
      Set(TTokenKind::Integer, start);
    } else if (c == '\'' || (c == '#' && IsDigit(At(FPos + 1)))) {
      ReadString();
      FToken.Kind = TTokenKind::String;
      FToken.Text = FText.substr(start, FPos - start);
    } else {
      ++FPos;
      Set(TTokenKind::Char, start);
    }
  }

  // The bytes of a data block into ABytes (emptied first); call it when the current token is "{". Consumes the closing
  // "}" and leaves the current token on it.
  void ReadBinary(std::string& ABytes) {
    ABytes.clear();
    for (;;) {
      SkipBlanks();
      char c = At(FPos);
      if (c == '}' && FPos < FText.size()) {
        FToken.Line = FLine;
        FToken.Kind = TTokenKind::Char;
        FToken.Text = FText.substr(FPos, 1);
        ++FPos;
        return;
      }
      if (FPos + 1 >= FText.size() || !IsHexDigit(c) || !IsHexDigit(FText[FPos + 1]))
        SyntaxError("Invalid binary value", FLine);
      if (ABytes.size() >= FLimits.StringSize)
        SyntaxError(Format("Data block too large (at most %d bytes)", {static_cast<long long>(FLimits.StringSize)}),
                    FLine);
      ABytes.push_back(static_cast<char>(HexValue(c) * 16 + HexValue(FText[FPos + 1])));
      FPos += 2;
    }
  }

private:
  char At(size_t APos) const { return APos < FText.size() ? FText[APos] : '\0'; }

  void Set(TTokenKind AKind, size_t AStart) {
    FToken.Kind = AKind;
    FToken.Text = FText.substr(AStart, FPos - AStart);
  }

  void SkipBlanks() {
    while (FPos < FText.size()) {
      char c = FText[FPos];
      if (c == '\n') {
        ++FLine;
      } else if (c == '\r') {
        if (At(FPos + 1) != '\n') ++FLine;
      } else if (c != ' ' && c != '\t') {
        return;
      }
      ++FPos;
    }
  }

  // Apostrophe runs (a doubled apostrophe stands for one) and "#" codes, concatenated.
  void ReadString() {
    std::string& out = FToken.Value;
    for (;;) {
      char c = At(FPos);
      if (c == '\'' && FPos < FText.size()) {
        ++FPos;
        for (;;) {
          if (FPos >= FText.size() || FText[FPos] == '\r' || FText[FPos] == '\n')
            SyntaxError("Invalid string constant", FLine);
          if (FText[FPos] == '\'') {
            if (At(FPos + 1) != '\'') break;
            ++FPos;
          }
          Append(out, FText[FPos]);
          ++FPos;
        }
        ++FPos;
      } else if (c == '#' && IsDigit(At(FPos + 1))) {
        ++FPos;
        int code = 0;
        while (IsDigit(At(FPos))) {
          if (code <= 255) code = code * 10 + (FText[FPos] - '0');
          ++FPos;
        }
        if (code > 255) SyntaxError("Invalid string constant", FLine);
        Append(out, static_cast<char>(code));
      } else {
        return;
      }
    }
  }

  void Append(std::string& AOut, char AChar) {
    if (AOut.size() >= FLimits.StringSize) StringTooLong(FLine);
    AOut.push_back(AChar);
  }

  std::string_view FText;
  size_t FPos = 0;
  int FLine = 1;
  TToken FToken;
  const TTextLimits FLimits = TextLimits();
};

class TParser {
public:
  TParser(std::string_view AText, TTextAllocator AAllocator, const TTextLimits& ALimits)
      : FTokens(AText), FAlloc(AAllocator), FLimits(ALimits) {}

  TTextCounts Counts() const { return {FObjects, FValues}; }

  // The root block, and nothing after its "end" but blanks and line breaks.
  void ParseRoot(TTextObject& ARoot) {
    ParseObject(ARoot);
    if (Cur().Kind != TTokenKind::EndOfText) Error(Format("%s expected", {"End of file"}));
  }

private:
  const TToken& Cur() const { return FTokens.Current(); }
  void Next() { FTokens.Next(); }
  [[noreturn]] void Error(std::string_view AMessage) const { SyntaxError(AMessage, Cur().Line); }

  bool IsKeyword(std::string_view AKeyword) const {
    return Cur().Kind == TTokenKind::Symbol && SameText(Cur().Text, AKeyword);
  }
  bool IsChar(char AChar) const { return Cur().Kind == TTokenKind::Char && Cur().Text[0] == AChar; }
  bool IsBlockStart() const { return IsKeyword("object") || IsKeyword("inherited") || IsKeyword("inline"); }

  // Nesting of blocks, collections and lists, bounded so that recursion stays shallow.
  struct TNesting {
    explicit TNesting(TParser& AParser) : Parser(AParser) {
      if (++Parser.FDepth > Parser.FLimits.NestingDepth)
        Parser.Error(Format("Nesting too deep (at most %d levels)", {Parser.FLimits.NestingDepth}));
    }
    ~TNesting() { --Parser.FDepth; }
    TParser& Parser;
  };

  void CountValue() {
    if (++FValues > FLimits.Values)
      Error(Format("Too many values (at most %d)", {static_cast<long long>(FLimits.Values)}));
  }

  // The identifier's text (a view of the document text).
  std::string_view ExpectSymbol() {
    if (Cur().Kind != TTokenKind::Symbol) Error("Identifier expected");
    std::string_view s = Cur().Text;
    Next();
    return s;
  }

  // A name optionally continued by "." and names: a view of the text when it stands there
  // without blanks, else of a copy.
  std::string_view DottedName() {
    std::string_view first = ExpectSymbol();
    if (!IsChar('.')) return first;
    std::string s(first);
    while (IsChar('.')) {
      Next();
      s += '.';
      s += ExpectSymbol();
    }
    // The text from the first name on is at least as long as the joined names.
    std::string_view written(first.data(), s.size());
    return written == s ? written : Keep(s);
  }

  // A copy of AText in the arena.
  std::string_view Keep(std::string_view AText) {
    if (AText.empty()) return {};
    char* copy = static_cast<char*>(FAlloc.allocate_bytes(AText.size(), 1));
    std::copy(AText.begin(), AText.end(), copy);
    return {copy, AText.size()};
  }

  // Each node is parsed where it stays in the tree (a new, empty node), so that no node is moved.
  void ParseObject(TTextObject& AObject) {
    TNesting nesting(*this);
    if (!IsBlockStart()) Error(Format("%s expected", {"INLINE"}));
    if (++FObjects > FLimits.Objects)
      Error(Format("Too many objects (at most %d)", {static_cast<long long>(FLimits.Objects)}));
    // Most blocks hold one or two property lines; growing from none would move them.
    AObject.Properties.reserve(2);
    AObject.Line = Cur().Line;
    Next();
    std::string_view first = ExpectSymbol();
    if (IsChar(':')) {
      Next();
      AObject.Name = first;
      AObject.ClassName = ExpectSymbol();
      if (IsChar('[')) {
        Next();
        if (Cur().Kind != TTokenKind::Integer) Error("Integer expected");
        Next();
        if (!IsChar(']')) Error("\"]\" expected");
        Next();
      }
    } else {
      AObject.ClassName = first;
    }
    while (!IsKeyword("end") && !IsKeyword("object") && !IsKeyword("inherited") && Cur().Kind != TTokenKind::EndOfText)
      ParseProperty(AObject.Properties.emplace_back());
    while (!IsKeyword("end")) ParseObject(AObject.Children.emplace_back());
    Next();
  }

  void ParseProperty(TTextProperty& AProperty) {
    CountValue();
    AProperty.Line = Cur().Line;
    AProperty.Path = DottedName();
    if (!IsChar('=')) Error("\"=\" expected");
    Next();
    AProperty.Value = ParseValue();
  }

  // One value: an identifier, a number, a string, or a value in brackets.
  TTextValue ParseValue() {
    CountValue();
    TTextValue v(FAlloc);
    v.Line = Cur().Line;
    switch (Cur().Kind) {
      case TTokenKind::Symbol:
        ParseIdentifier(v);
        break;
      case TTokenKind::Integer:
      case TTokenKind::Float:
        ParseNumber(v);
        break;
      case TTokenKind::String:
        ParseString(v);
        break;
      case TTokenKind::Char:
        ParseBracketed(v);
        break;
      case TTokenKind::EndOfText:
        Error("Invalid Property");
    }
    return v;
  }

  // A name, possibly dotted (an enumeration value, a Boolean, a component reference).
  void ParseIdentifier(TTextValue& AValue) {
    if (IsKeyword("object")) Error("Value expected, but " + std::string(Cur().Text) + " found");
    AValue.Kind = TTextValueKind::Identifier;
    AValue.Text = DottedName();
  }

  void ParseNumber(TTextValue& AValue) {
    AValue.Kind = Cur().Kind == TTokenKind::Integer ? TTextValueKind::Integer : TTextValueKind::Float;
    AValue.Text = Cur().Text;
    Next();
  }

  // A string, possibly joined from several by "+".
  void ParseString(TTextValue& AValue) {
    AValue.Kind = TTextValueKind::String;
    FScratch = FTokens.Current().Value;
    Next();
    while (IsChar('+')) {
      Next();
      if (Cur().Kind != TTokenKind::String) Error("String expected");
      if (FScratch.size() + Cur().Value.size() > FLimits.StringSize) StringTooLong(Cur().Line);
      FScratch += Cur().Value;
      Next();
    }
    AValue.Text = Keep(FScratch);
  }

  // A list "( )", a collection "< >", a set "[ ]" or binary data "{ }".
  void ParseBracketed(TTextValue& AValue) {
    if (IsChar('(')) ParseList(AValue);
    else if (IsChar('<')) ParseCollection(AValue);
    else if (IsChar('[')) ParseSet(AValue);
    else if (IsChar('{')) ParseBinary(AValue);
    else Error("Invalid Property");
  }

  // The list's values are checked and counted; the tree keeps none of them.
  void ParseList(TTextValue& AValue) {
    TNesting nesting(*this);
    AValue.Kind = TTextValueKind::List;
    Next();
    while (!IsChar(')')) ParseValue();
    Next();
  }

  // "item" blocks of property lines, each closed by "end".
  void ParseCollection(TTextValue& AValue) {
    TNesting nesting(*this);
    AValue.Kind = TTextValueKind::Collection;
    Next();
    while (!IsChar('>')) {
      if (!IsKeyword("item")) Error(Format("%s expected", {"item"}));
      CountValue();
      TTextItem& item = AValue.Items.emplace_back();
      item.Line = Cur().Line;
      Next();
      while (!IsKeyword("end")) ParseProperty(item.Properties.emplace_back());
      Next();
    }
    Next();
  }

  // Names separated by commas; the tree keeps none of them.
  void ParseSet(TTextValue& AValue) {
    AValue.Kind = TTextValueKind::Set;
    Next();
    if (!IsChar(']')) {
      for (;;) {
        CountValue();
        ExpectSymbol();
        if (IsChar(']')) break;
        if (!IsChar(',')) Error("\",\" expected");
        Next();
      }
    }
    Next();
  }

  void ParseBinary(TTextValue& AValue) {
    AValue.Kind = TTextValueKind::Binary;
    FTokens.ReadBinary(FScratch);
    AValue.Text = Keep(FScratch);
    Next();
  }

  TTokenizer FTokens;
  TTextAllocator FAlloc;
  std::string FScratch;  // a decoded value before it is kept
  const TTextLimits FLimits;
  int FDepth = 0;
  size_t FObjects = 0;
  size_t FValues = 0;
};

void CheckTextSize(std::string_view AText) {
  if (AText.size() > TextLimits().TextSize)
    throw EParserError(Format("Document too large: %d bytes (at most %d)",
                              {static_cast<long long>(AText.size()), static_cast<long long>(TextLimits().TextSize)}));
}

// The tree takes a few times the text's size; the arena grows from there when it needs to.
size_t ArenaStart(size_t ATextSize) { return std::max<size_t>(ATextSize * 4, 4096); }

}  // namespace

TTextDocument::TTextDocument(size_t ATextSize)
    : FArena(std::make_unique<std::pmr::monotonic_buffer_resource>(ArenaStart(ATextSize))) {}

TTextDocument ParseComponentText(std::string_view AText) {
  CheckTextSize(AText);
  TTextDocument document(AText.size());
  TTextAllocator allocator(document.FArena.get());
  TParser parser(AText, allocator, TextLimits());
  document.FRoot = allocator.new_object<TTextObject>();
  parser.ParseRoot(*document.FRoot);
  return document;
}

TTextCounts CountComponentText(std::string_view AText) {
  CheckTextSize(AText);
  TTextLimits limits = TextLimits();
  limits.Objects = std::numeric_limits<size_t>::max();
  limits.Values = std::numeric_limits<size_t>::max();
  // The tree is built as for reading and released with its arena at once.
  std::pmr::monotonic_buffer_resource arena(ArenaStart(AText.size()));
  TTextAllocator allocator(&arena);
  TParser parser(AText, allocator, limits);
  parser.ParseRoot(*allocator.new_object<TTextObject>());
  return parser.Counts();
}
