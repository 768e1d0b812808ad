#pragma once
// TPropertyEditorHook: the object through which property grids, property editors and the
// windows that edit a document tell each other about selection, modification, addition,
// deletion and renaming.
//
// Every event has its own handler list. Adding appends (no duplicate check); the hook calls the
// handlers of an event synchronously, from the most recently added to the first. The hook keeps
// no selection of its own: SelectOnlyThis and SetSelection pass a selection on to the
// SetSelection handlers, GetSelection asks the GetSelection handlers for one.
//
//   hook->AddHandlerSetSelection({this, &TObjectEditorForm::PropHookSetSelection});
//   ...
//   hook->RemoveAllHandlersForObject(this);
//
// The lookup root is the component whose owned components the editors offer and find by name
// (the document root). The hook follows its free notification: when the root is freed the
// lookup root becomes nil (with the ChangeLookupRoot handlers), so the hook never refers to a
// freed root.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/Component.h"
#include "platform/Methods.h"
#include "platform/PersistentSelectionList.h"

struct TPropInfo;
struct TTypeInfo;

using TGetStrProc = std::function<void(const std::string& AValue)>;

using TPropHookGetSelection = TEvent<TPersistentSelectionList&>;
using TPropHookSetSelection = TEvent<const TPersistentSelectionList&>;
using TPropHookChangeLookupRoot = TEvent<>;
using TPropHookRefreshPropertyValues = TEvent<>;
using TPropHookModified = TEvent<TObject*>;
using TPropHookRevert = TEvent<TPersistent*, const TPropInfo*>;
using TPropHookPersistentAdded = TEvent<TPersistent*, bool>;
using TPropHookPersistentDeleting = TEvent<TPersistent*>;
using TPropHookDeletePersistent = TEvent<TPersistent*&>;
using TPropHookComponentRenamed = TEvent<TComponent*>;

class TPropertyEditorHook : public TComponent {
  QM_CLASS(TPropertyEditorHook, TComponent)

  explicit TPropertyEditorHook(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

  // The lookup root. Setting another one calls the ChangeLookupRoot handlers.
  TPersistent* LookupRoot() const { return FLookupRoot; }
  void SetLookupRoot(TPersistent* AValue);

  // Selection.
  // A selection of just APersistent (an empty one for nil). The lookup root becomes the
  // object's owner for a component with an owner, the object itself for a component without
  // owner or any other object, and stays for an empty selection; then every SetSelection
  // handler gets the selection.
  void SelectOnlyThis(TPersistent* APersistent);
  // Calls every SetSelection handler with ASelection.
  void SetSelection(const TPersistentSelectionList& ASelection);
  // Empties ASelection, then lets every GetSelection handler fill it.
  void GetSelection(TPersistentSelectionList& ASelection);

  // Components of the lookup root.
  // AProc with the Name of every component owned by the lookup root that is of the class
  // described by ATypeData (descendants included), in the root's order; unnamed components are
  // left out. Nothing without a lookup root that is a component.
  void GetComponentNames(const TTypeInfo* ATypeData, const TGetStrProc& AProc) const;
  void GetComponentNames(TClass AClass, const TGetStrProc& AProc) const;
  // The lookup root's component of that name, letter case ignored; also written with the
  // root's own name in front ("Root.Name"). nullptr when there is none.
  TComponent* GetComponent(std::string_view AName) const;

  // Announcements: each calls the handlers of its event.
  void PersistentAdded(TPersistent* APersistent, bool ASelect);
  void PersistentDeleting(TPersistent* APersistent);
  void ComponentRenamed(TComponent* AComponent);
  void RefreshPropertyValues();
  void Modified(TObject* Sender);
  void Revert(TPersistent* AInstance, const TPropInfo* APropInfo);

  // Deletes an object. With DeletePersistent handlers the deletion is theirs (they get the
  // caller's reference); without any, the hook frees the object and sets the reference to nil.
  void DeletePersistent(TPersistent*& APersistent);
  template <class T>
  requires(std::is_base_of_v<TPersistent, T> &&
           !std::is_same_v<T, TPersistent>) void DeletePersistent(T*& APersistent) {
    TPersistent* p = APersistent;
    DeletePersistent(p);
    if (!p) APersistent = nullptr;
  }

  // Handler lists.
  void AddHandlerGetSelection(const TPropHookGetSelection& AHandler) { FGetSelection.Add(AHandler); }
  void RemoveHandlerGetSelection(const TPropHookGetSelection& AHandler) { FGetSelection.Remove(AHandler); }
  void AddHandlerSetSelection(const TPropHookSetSelection& AHandler) { FSetSelection.Add(AHandler); }
  void RemoveHandlerSetSelection(const TPropHookSetSelection& AHandler) { FSetSelection.Remove(AHandler); }
  void AddHandlerChangeLookupRoot(const TPropHookChangeLookupRoot& AHandler) { FChangeLookupRoot.Add(AHandler); }
  void RemoveHandlerChangeLookupRoot(const TPropHookChangeLookupRoot& AHandler) { FChangeLookupRoot.Remove(AHandler); }
  void AddHandlerRefreshPropertyValues(const TPropHookRefreshPropertyValues& AHandler) {
    FRefreshPropertyValues.Add(AHandler);
  }
  void RemoveHandlerRefreshPropertyValues(const TPropHookRefreshPropertyValues& AHandler) {
    FRefreshPropertyValues.Remove(AHandler);
  }
  void AddHandlerModified(const TPropHookModified& AHandler) { FModified.Add(AHandler); }
  void RemoveHandlerModified(const TPropHookModified& AHandler) { FModified.Remove(AHandler); }
  void AddHandlerRevert(const TPropHookRevert& AHandler) { FRevert.Add(AHandler); }
  void RemoveHandlerRevert(const TPropHookRevert& AHandler) { FRevert.Remove(AHandler); }
  void AddHandlerPersistentAdded(const TPropHookPersistentAdded& AHandler) { FPersistentAdded.Add(AHandler); }
  void RemoveHandlerPersistentAdded(const TPropHookPersistentAdded& AHandler) { FPersistentAdded.Remove(AHandler); }
  void AddHandlerPersistentDeleting(const TPropHookPersistentDeleting& AHandler) { FPersistentDeleting.Add(AHandler); }
  void RemoveHandlerPersistentDeleting(const TPropHookPersistentDeleting& AHandler) {
    FPersistentDeleting.Remove(AHandler);
  }
  void AddHandlerDeletePersistent(const TPropHookDeletePersistent& AHandler) { FDeletePersistent.Add(AHandler); }
  void RemoveHandlerDeletePersistent(const TPropHookDeletePersistent& AHandler) { FDeletePersistent.Remove(AHandler); }
  void AddHandlerComponentRenamed(const TPropHookComponentRenamed& AHandler) { FComponentRenamed.Add(AHandler); }
  void RemoveHandlerComponentRenamed(const TPropHookComponentRenamed& AHandler) { FComponentRenamed.Remove(AHandler); }

  // Removes from every event every handler bound to AObject.
  void RemoveAllHandlersForObject(const TObject* AObject);
  void RemoveAllHandlersForObject(const void* AObject);
  // Number of handlers of all events together, of all objects or bound to AObject.
  int HandlerCount() const;
  int HandlerCount(const TObject* AObject) const;
  int HandlerCount(const void* AObject) const;

  void Notification(TComponent* AComponent, TOperation AOperation) override;

protected:
  ~TPropertyEditorHook() override = default;

private:
  template <class F>
  void ForEachList(F ACallback);
  template <class F>
  void ForEachList(F ACallback) const;

  TPersistent* FLookupRoot = nullptr;
  TMethodList<TPersistentSelectionList&> FGetSelection;
  TMethodList<const TPersistentSelectionList&> FSetSelection;
  TMethodList<> FChangeLookupRoot;
  TMethodList<> FRefreshPropertyValues;
  TMethodList<TObject*> FModified;
  TMethodList<TPersistent*, const TPropInfo*> FRevert;
  TMethodList<TPersistent*, bool> FPersistentAdded;
  TMethodList<TPersistent*> FPersistentDeleting;
  TMethodList<TPersistent*&> FDeletePersistent;
  TMethodList<TComponent*> FComponentRenamed;
};

// The hook of the running program; nullptr until the main window installs its hook.
extern TPropertyEditorHook* GlobalDesignHook;
