#pragma once
// Property editors: the objects through which a property grid shows and changes one published
// property of the edited objects.
//
// An editor is made for one property of a list of edited instances (several when the grid edits
// a multiple selection: each instance with its own TPropInfo) and a property hook (may be nil).
// The grid asks it for the name, the value text, the attributes and, by attribute, for a value
// list or for the editors of sub-properties, and hands it the text the user typed or chose.
// SetValue writes through the property's write accessor for every edited instance and then
// reports the change through the hook: Modified(instance) for each instance, then one
// RefreshPropertyValues. A grid that uses a hook therefore does not refresh by itself after
// SetValue, AddItem, DeleteItem or MoveItem.
//
// Editor classes are described by TPropertyEditorClass values (ClassName, ClassParent, Create);
// each editor class names itself with QM_PROPERTY_EDITOR and QM_IMPLEMENT_PROPERTY_EDITOR.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/PropertyEditorHook.h"

class TPersistent;
struct TPropInfo;
struct TTypeInfo;
class TPropertyEditor;
class TPropertyEditorClassInfo;
using TPropertyEditorClass = const TPropertyEditorClassInfo*;

// What an editor offers.
enum TPropertyAttribute : unsigned {
  paValueList = 1u << 0,              // GetValues gives the values to choose from
  paSubProperties = 1u << 1,          // GetProperties gives editors of sub-properties
  paDialog = 1u << 2,                 // Edit opens an editor of its own
  paMultiSelect = 1u << 3,            // shown when several objects are edited together
  paSortList = 1u << 4,               // the value list is shown sorted
  paReadOnly = 1u << 5,               // the value text cannot be typed in
  paRevertable = 1u << 6,             // Revert applies
  paVolatileSubProperties = 1u << 7,  // the sub-properties change with the value: rebuild them after a change
};
using TPropertyAttributes = unsigned;

// The value text of an absent object, and the refusal of a text that names no valid value.
inline constexpr const char* SPropNone = "(none)";
inline constexpr const char* SInvalidPropertyValue = "Invalid property value";

// One edited instance and its description of the property (nullptr for editors that stand for
// an object rather than a property, such as a collection's item).
struct TInstProp {
  TPersistent* Instance = nullptr;
  const TPropInfo* PropInfo = nullptr;
};
using TInstPropList = std::vector<TInstProp>;

using TGetPropEditProc = std::function<void(std::unique_ptr<TPropertyEditor> AEditor)>;

class TPropertyEditorClassInfo {
public:
  using TFactory = std::unique_ptr<TPropertyEditor> (*)(TPropertyEditorHook* AHook, TInstPropList AProps);
  TPropertyEditorClassInfo(const char* AName, TPropertyEditorClass AParent, TFactory AFactory)
      : FName(AName), FParent(AParent), FFactory(AFactory) {}
  TPropertyEditorClassInfo(const TPropertyEditorClassInfo&) = delete;
  TPropertyEditorClassInfo& operator=(const TPropertyEditorClassInfo&) = delete;

  const std::string& ClassName() const { return FName; }
  TPropertyEditorClass ClassParent() const { return FParent; }
  bool InheritsFrom(TPropertyEditorClass AClass) const;
  // A new editor of this class for AProps.
  std::unique_ptr<TPropertyEditor> Create(TPropertyEditorHook* AHook, TInstPropList AProps) const {
    return FFactory(AHook, std::move(AProps));
  }

private:
  std::string FName;
  TPropertyEditorClass FParent;
  TFactory FFactory;
};

// Put first in an editor class body (leaves the access at public); it inherits the base's
// constructor. The .cpp names QM_IMPLEMENT_PROPERTY_EDITOR(Self).
#define QM_PROPERTY_EDITOR(Self, Parent)     \
public:                                      \
  using Inherited = Parent;                  \
  using Parent::Parent;                      \
  static TPropertyEditorClass EditorClass(); \
  TPropertyEditorClass ClassType() const override { return EditorClass(); }

#define QM_IMPLEMENT_PROPERTY_EDITOR(Self)                                                         \
  TPropertyEditorClass Self::EditorClass() {                                                       \
    static const TPropertyEditorClassInfo info(                                                    \
        #Self, Self::Inherited::EditorClass(),                                                     \
        [](TPropertyEditorHook* AHook, TInstPropList AProps) -> std::unique_ptr<TPropertyEditor> { \
          return std::make_unique<Self>(AHook, std::move(AProps));                                 \
        });                                                                                        \
    return &info;                                                                                  \
  }

class TPropertyEditor {
public:
  TPropertyEditor(TPropertyEditorHook* AHook, TInstPropList AProps);
  virtual ~TPropertyEditor() = default;
  TPropertyEditor(const TPropertyEditor&) = delete;
  TPropertyEditor& operator=(const TPropertyEditor&) = delete;

  static TPropertyEditorClass EditorClass();
  virtual TPropertyEditorClass ClassType() const { return EditorClass(); }
  const std::string& ClassName() const { return ClassType()->ClassName(); }

  TPropertyEditorHook* PropertyHook() const { return FHook; }
  int PropCount() const { return static_cast<int>(FProps.size()); }
  TPersistent* GetInstance(int AIndex = 0) const;
  const TPropInfo* GetPropInfo(int AIndex = 0) const;
  // The property's type (of the first instance); nullptr without a property.
  const TTypeInfo* GetPropType() const;

  // The row's caption: the property's name.
  virtual std::string GetName() const;
  virtual TPropertyAttributes GetAttributes() const;
  bool HasAttribute(TPropertyAttribute AAttribute) const { return (GetAttributes() & AAttribute) != 0; }
  // The value text: of the first instance when all instances show the same, else empty.
  std::string GetValue() const;
  // The value text of one instance.
  virtual std::string GetValueAt(int AIndex) const;
  virtual bool AllEqual() const;
  // Accepts a text: checks it, writes the value for every instance, reports the change. A
  // refused text raises an exception with the message to show, and changes nothing.
  virtual void SetValue(const std::string& ANewValue);
  // The values to choose from (paValueList), in the order to show them.
  virtual void GetValues(const TGetStrProc& AProc) const;
  std::vector<std::string> ValueList() const;
  // The editors of the sub-properties (paSubProperties).
  virtual void GetProperties(const TGetPropEditProc& AProc) const;
  std::vector<std::unique_ptr<TPropertyEditor>> SubProperties() const;
  // The editor's own dialog (paDialog); the base has none.
  virtual void Edit() {}
  // Asks the hook's Revert handlers to revert the property of every instance.
  void Revert();

protected:
  // Values through the accessors. The setters write every instance.
  int64_t GetOrdValueAt(int AIndex) const;
  void SetOrdValue(int64_t AValue);
  float GetFloatValueAt(int AIndex) const;
  void SetFloatValue(float AValue);
  std::string GetStrValueAt(int AIndex) const;
  void SetStrValue(const std::string& AValue);
  TObject* GetObjectValueAt(int AIndex) const;
  void SetObjectValue(TObject* AValue);
  bool IsWritable() const;
  // Reports a change through the hook: Modified(instance) for every instance, then
  // RefreshPropertyValues.
  void Modified();
  // Raises "Property is read-only" unless every instance's property can be written.
  void CheckWritable() const;

private:
  TPropertyEditorHook* FHook;
  TInstPropList FProps;
};
