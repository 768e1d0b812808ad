#pragma once
// The document text parsed into a tree, before any object is created. The tree keeps every
// property line with its value as written, so that the reader can apply them in file order and
// report errors with their line numbers.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Bounds that keep a hostile or broken text from exhausting the stack or memory.
inline constexpr size_t kMaxDocumentTextSize = 64u << 20;   // bytes of text
inline constexpr int kMaxNestingDepth = 64;                  // blocks, collections and lists inside each other
inline constexpr size_t kMaxDocumentObjects = 200000;        // object blocks
inline constexpr size_t kMaxDocumentValues = 2000000;        // property lines, values and items
inline constexpr size_t kMaxStringSize = 16u << 20;          // bytes of one string or data block

enum class TTextValueKind { Identifier, Integer, Float, String, List, Collection, Set, Binary };

struct TTextProperty;

// One "item" ... "end" entry of a collection value.
struct TTextItem {
  int Line = 0;
  std::vector<TTextProperty> Properties;
};

struct TTextValue {
  TTextValueKind Kind = TTextValueKind::Identifier;
  int Line = 0;
  // Identifier (dotted names joined by points), number text as written, the bytes of a string
  // or of a data block.
  std::string Text;
  // List: its values; Set: its members (identifiers).
  std::vector<TTextValue> Values;
  // Collection: its items.
  std::vector<TTextItem> Items;
};

struct TTextProperty {
  int Line = 0;
  // The property path, its elements joined by points ("Point.Coordinates").
  std::string Path;
  TTextValue Value;
};

// One "object" (or "inherited", "inline") block.
struct TTextObject {
  int Line = 0;
  std::string Name;  // empty for a block without a name
  std::string ClassName;
  std::vector<TTextProperty> Properties;
  std::vector<TTextObject> Children;
};

// Parses one root block. Raises EParserError with "<message> on line <n>" for the first syntax
// error; text after the root's final "end" other than blanks and line breaks is one
// ("End of file expected").
TTextObject ParseComponentText(std::string_view Text);
