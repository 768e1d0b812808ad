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

using TGetStrProc = std::function<void(const std::string& S)>;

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
  void SetLookupRoot(TPersistent* Value);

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
  // Proc with the Name of every component owned by the lookup root that is of the class
  // described by TypeData (descendants included), in the root's order; unnamed components are
  // left out. Nothing without a lookup root that is a component.
  void GetComponentNames(const TTypeInfo* TypeData, const TGetStrProc& Proc) const;
  void GetComponentNames(TClass AClass, const TGetStrProc& Proc) const;
  // The lookup root's component of that name, letter case ignored; also written with the
  // root's own name in front ("Root.Name"). nullptr when there is none.
  TComponent* GetComponent(std::string_view AName) const;

  // Announcements: each calls the handlers of its event.
  void PersistentAdded(TPersistent* APersistent, bool Select);
  void PersistentDeleting(TPersistent* APersistent);
  void ComponentRenamed(TComponent* AComponent);
  void RefreshPropertyValues();
  void Modified(TObject* Sender);
  void Revert(TPersistent* Instance, const TPropInfo* PropInfo);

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
  void AddHandlerGetSelection(const TPropHookGetSelection& H) { FGetSelection.Add(H); }
  void RemoveHandlerGetSelection(const TPropHookGetSelection& H) { FGetSelection.Remove(H); }
  void AddHandlerSetSelection(const TPropHookSetSelection& H) { FSetSelection.Add(H); }
  void RemoveHandlerSetSelection(const TPropHookSetSelection& H) { FSetSelection.Remove(H); }
  void AddHandlerChangeLookupRoot(const TPropHookChangeLookupRoot& H) { FChangeLookupRoot.Add(H); }
  void RemoveHandlerChangeLookupRoot(const TPropHookChangeLookupRoot& H) { FChangeLookupRoot.Remove(H); }
  void AddHandlerRefreshPropertyValues(const TPropHookRefreshPropertyValues& H) { FRefreshPropertyValues.Add(H); }
  void RemoveHandlerRefreshPropertyValues(const TPropHookRefreshPropertyValues& H) { FRefreshPropertyValues.Remove(H); }
  void AddHandlerModified(const TPropHookModified& H) { FModified.Add(H); }
  void RemoveHandlerModified(const TPropHookModified& H) { FModified.Remove(H); }
  void AddHandlerRevert(const TPropHookRevert& H) { FRevert.Add(H); }
  void RemoveHandlerRevert(const TPropHookRevert& H) { FRevert.Remove(H); }
  void AddHandlerPersistentAdded(const TPropHookPersistentAdded& H) { FPersistentAdded.Add(H); }
  void RemoveHandlerPersistentAdded(const TPropHookPersistentAdded& H) { FPersistentAdded.Remove(H); }
  void AddHandlerPersistentDeleting(const TPropHookPersistentDeleting& H) { FPersistentDeleting.Add(H); }
  void RemoveHandlerPersistentDeleting(const TPropHookPersistentDeleting& H) { FPersistentDeleting.Remove(H); }
  void AddHandlerDeletePersistent(const TPropHookDeletePersistent& H) { FDeletePersistent.Add(H); }
  void RemoveHandlerDeletePersistent(const TPropHookDeletePersistent& H) { FDeletePersistent.Remove(H); }
  void AddHandlerComponentRenamed(const TPropHookComponentRenamed& H) { FComponentRenamed.Add(H); }
  void RemoveHandlerComponentRenamed(const TPropHookComponentRenamed& H) { FComponentRenamed.Remove(H); }

  // Removes from every event every handler bound to AObject.
  void RemoveAllHandlersForObject(const TObject* AObject);
  void RemoveAllHandlersForObject(const void* AObject);
  // Number of handlers of all events together, of all objects or bound to AObject.
  int HandlerCount() const;
  int HandlerCount(const TObject* AObject) const;
  int HandlerCount(const void* AObject) const;

  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  ~TPropertyEditorHook() override = default;

private:
  template <class F>
  void ForEachList(F f);
  template <class F>
  void ForEachList(F f) const;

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
