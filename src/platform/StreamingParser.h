#pragma once
// The document text parsed into a tree, before any object is created. The tree keeps every
// property line with its value as written, so that the reader can apply them in file order and
// report errors with their line numbers.
#include <cstddef>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

// Bounds that keep a hostile or broken text from exhausting the stack or memory. Reading applies
// them, and saving a document refuses a text beyond them, so that whatever is saved reads back.
struct TTextLimits {
  size_t TextSize = 64u << 20;    // bytes of text
  int NestingDepth = 64;          // blocks, collections and lists inside each other
  size_t Objects = 200000;        // object blocks
  size_t Values = 2000000;        // property lines, values and items
  size_t StringSize = 16u << 20;  // bytes of one string or data block
};

// The bounds in force: those above, unless a TTextLimitsScope has set others.
const TTextLimits& TextLimits();

// Sets other bounds while it lives (a test reaches them with small documents), then restores
// the previous ones.
class TTextLimitsScope {
public:
  explicit TTextLimitsScope(const TTextLimits& ALimits);
  ~TTextLimitsScope();
  TTextLimitsScope(const TTextLimitsScope&) = delete;
  TTextLimitsScope& operator=(const TTextLimitsScope&) = delete;

private:
  TTextLimits FPrevious;
};

enum class TTextValueKind { Identifier, Integer, Float, String, List, Collection, Set, Binary };

// The whole tree lives in one arena that is released at once with the tree (TTextDocument), so
// that reading a large document neither scatters its many small nodes over the heap nor frees
// them one by one. Its texts are views: of the document text where they stand there as written
// (names, numbers, most paths), else of decoded copies in the arena (strings, data blocks).
using TTextAllocator = std::pmr::polymorphic_allocator<std::byte>;

struct TTextProperty;

// One "item" ... "end" entry of a collection value.
struct TTextItem {
  using allocator_type = TTextAllocator;
  // Defined below, where TTextProperty is complete.
  explicit TTextItem(const allocator_type& AAllocator = {});
  TTextItem(const TTextItem& AOther, const allocator_type& AAllocator);
  TTextItem(TTextItem&& AOther, const allocator_type& AAllocator);
  TTextItem(TTextItem&&) noexcept;
  TTextItem(const TTextItem&);
  // Not noexcept: between two allocators a move copies, and may allocate.
  TTextItem& operator=(TTextItem&&);  // NOLINT(performance-noexcept-move-constructor)
  TTextItem& operator=(const TTextItem&);
  ~TTextItem();

  int Line = 0;
  std::pmr::vector<TTextProperty> Properties;
};

struct TTextValue {
  using allocator_type = TTextAllocator;
  explicit TTextValue(const allocator_type& AAllocator = {}) : Items(AAllocator) {}
  TTextValue(const TTextValue& AOther, const allocator_type& AAllocator)
      : Kind(AOther.Kind), Line(AOther.Line), Text(AOther.Text), Items(AOther.Items, AAllocator) {}
  TTextValue(TTextValue&& AOther, const allocator_type& AAllocator)
      : Kind(AOther.Kind), Line(AOther.Line), Text(AOther.Text), Items(std::move(AOther.Items), AAllocator) {}
  TTextValue(TTextValue&&) noexcept = default;
  TTextValue(const TTextValue&) = default;
  TTextValue& operator=(TTextValue&&) = default;
  TTextValue& operator=(const TTextValue&) = default;

  TTextValueKind Kind = TTextValueKind::Identifier;
  int Line = 0;
  // Identifier (dotted names joined by points), number text as written, the bytes of a string
  // or of a data block.
  std::string_view Text;
  // A list or a set is checked against the grammar only: no property that is read takes one,
  // so its members are not kept.
  // Collection: its items.
  std::pmr::vector<TTextItem> Items;
};

struct TTextProperty {
  using allocator_type = TTextAllocator;
  explicit TTextProperty(const allocator_type& AAllocator = {}) : Value(AAllocator) {}
  TTextProperty(const TTextProperty& AOther, const allocator_type& AAllocator)
      : Line(AOther.Line), Path(AOther.Path), Value(AOther.Value, AAllocator) {}
  TTextProperty(TTextProperty&& AOther, const allocator_type& AAllocator)
      : Line(AOther.Line), Path(AOther.Path), Value(std::move(AOther.Value), AAllocator) {}
  TTextProperty(TTextProperty&&) noexcept = default;
  TTextProperty(const TTextProperty&) = default;
  TTextProperty& operator=(TTextProperty&&) = default;
  TTextProperty& operator=(const TTextProperty&) = default;

  int Line = 0;
  // The property path, its elements joined by points ("Point.Coordinates").
  std::string_view Path;
  TTextValue Value;
};

inline TTextItem::TTextItem(const allocator_type& AAllocator) : Properties(AAllocator) {}
inline TTextItem::TTextItem(const TTextItem& AOther, const allocator_type& AAllocator)
    : Line(AOther.Line), Properties(AOther.Properties, AAllocator) {}
inline TTextItem::TTextItem(TTextItem&& AOther, const allocator_type& AAllocator)
    : Line(AOther.Line), Properties(std::move(AOther.Properties), AAllocator) {}
inline TTextItem::TTextItem(TTextItem&&) noexcept = default;
inline TTextItem::TTextItem(const TTextItem&) = default;
inline TTextItem& TTextItem::operator=(TTextItem&&) = default;  // NOLINT(performance-noexcept-move-constructor)
inline TTextItem& TTextItem::operator=(const TTextItem&) = default;
inline TTextItem::~TTextItem() = default;

// One "object" (or "inherited", "inline") block.
struct TTextObject {
  using allocator_type = TTextAllocator;
  explicit TTextObject(const allocator_type& AAllocator = {}) : Properties(AAllocator), Children(AAllocator) {}
  TTextObject(const TTextObject& AOther, const allocator_type& AAllocator)
      : Line(AOther.Line),
        Name(AOther.Name),
        ClassName(AOther.ClassName),
        Properties(AOther.Properties, AAllocator),
        Children(AOther.Children, AAllocator) {}
  TTextObject(TTextObject&& AOther, const allocator_type& AAllocator)
      : Line(AOther.Line),
        Name(AOther.Name),
        ClassName(AOther.ClassName),
        Properties(std::move(AOther.Properties), AAllocator),
        Children(std::move(AOther.Children), AAllocator) {}
  TTextObject(TTextObject&&) noexcept = default;
  TTextObject(const TTextObject&) = default;
  TTextObject& operator=(TTextObject&&) = default;
  TTextObject& operator=(const TTextObject&) = default;

  int Line = 0;
  std::string_view Name;  // empty for a block without a name
  std::string_view ClassName;
  std::pmr::vector<TTextProperty> Properties;
  std::pmr::vector<TTextObject> Children;
};

// A parsed text: the root block and the arena that holds it and everything in it. Every vector
// and copied text of the tree takes its memory from the arena, so the tree is released with the
// arena in a few large blocks, without visiting its nodes one by one. The tree refers to the
// document text, which must outlive it.
class TTextDocument {
public:
  TTextDocument(TTextDocument&&) noexcept = default;
  TTextDocument& operator=(TTextDocument&&) = delete;
  const TTextObject& Root() const { return *FRoot; }

private:
  friend TTextDocument ParseComponentText(std::string_view AText);
  explicit TTextDocument(size_t ATextSize);

  std::unique_ptr<std::pmr::monotonic_buffer_resource> FArena;
  TTextObject* FRoot = nullptr;  // in the arena
};

// Parses one root block. Raises EParserError with "<message> on line <n>" for the first syntax
// error; text after the root's final "end" other than blanks and line breaks is one
// ("End of file expected").
TTextDocument ParseComponentText(std::string_view AText);

// What a text holds, counted as the reader counts it against its bounds: object blocks (the
// root's own included), and property lines, values and items.
struct TTextCounts {
  size_t Objects = 0;
  size_t Values = 0;
};

// Parses AText as ParseComponentText does, under every bound but those on objects and values,
// and gives how many of them it holds (the caller compares them with the bounds). Raises
// EParserError as ParseComponentText does for any other error.
TTextCounts CountComponentText(std::string_view AText);
