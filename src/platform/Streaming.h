#pragma once
// The text form of a component stream: a root component and the components it owns as nested
// "object" ... "end" blocks, one line per stored property, CR LF line ends. Writing and reading
// follow the published-property RTTI and the values each class names in DefineProperties.
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/Object.h"

class TComponent;

// Resolves a class name of the text to a class; nullptr when there is none.
using TFindComponentClass = std::function<TClass(std::string_view AClassName)>;

// Writes ARoot, its stored properties and one child block per component it owns (in component
// order) as text.
void WriteComponentAsTextToStream(std::ostream& AStream, TComponent* ARoot);
std::string WriteComponentAsText(TComponent* ARoot);
// The object blocks that the text of ARoot holds: ARoot's own and one per component it owns.
size_t TextObjectCount(const TComponent* ARoot);

// Reads one root block and returns the new root, created with AOwner as owner (none for a
// document). The whole text is parsed first, so a syntax error ("<message> on line <n>",
// EParserError) is raised before any object exists; text after the root's final "end" other
// than blanks and line breaks is one. Every owned block is created with the new
// root as owner; references by name are resolved after the whole text. On any failure the
// objects made so far are freed and an Exception with a message is raised. AParent is accepted
// for the platform's signature; components here have no visual parent.
TComponent* ReadComponentFromTextStream(std::string_view AText, const TFindComponentClass& AFindClass,
                                        TComponent* AOwner = nullptr, TComponent* AParent = nullptr);
// The same from a stream, read whole (at most TextLimits().TextSize bytes).
TComponent* ReadComponentFromTextStream(std::istream& AStream, const TFindComponentClass& AFindClass,
                                        TComponent* AOwner = nullptr, TComponent* AParent = nullptr);
