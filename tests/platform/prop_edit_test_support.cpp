/*
 * Implements the fixture's hook recorder and test document. The recorder subscribes four of its
 * methods to a hook, and each writes one line to Log when called. The document builds the root
 * "Doc" with five named children, makes the root the hook's lookup root and subscribes the
 * recorder. It frees the three objects in the reverse order of their creation.
 */
#include "prop_edit_test_support.h"

#include "platform/TypeInfo.h"

QM_IMPLEMENT_CLASS(TPeHookRecorder)
void TPeHookRecorder::DeclareProperties(TPropertyList&) {}

std::string PeNameOf(const TObject* AObject) {
  // A component is named by Name, even when that is empty; any other object by its class name, and
  // null as "nil".
  if (auto* c = dynamic_cast<const TComponent*>(AObject)) return c->Name();
  return AObject ? AObject->ClassName() : "nil";
}

void TPeHookRecorder::Subscribe(TPropertyEditorHook* AHook) {
  AHook->AddHandlerModified({this, &TPeHookRecorder::Modified});
  AHook->AddHandlerRefreshPropertyValues({this, &TPeHookRecorder::RefreshPropertyValues});
  AHook->AddHandlerComponentRenamed({this, &TPeHookRecorder::ComponentRenamed});
  AHook->AddHandlerRevert({this, &TPeHookRecorder::Revert});
}

void TPeHookRecorder::Modified(TObject* Sender) { Log.push_back("Modified(" + PeNameOf(Sender) + ")"); }
void TPeHookRecorder::RefreshPropertyValues() { Log.push_back("RefreshPropertyValues"); }
void TPeHookRecorder::ComponentRenamed(TComponent* AComponent) {
  Log.push_back("ComponentRenamed(" + AComponent->Name() + ")");
}
void TPeHookRecorder::Revert(TPersistent* AInstance, const TPropInfo* APropInfo) {
  Log.push_back("Revert(" + PeNameOf(AInstance) + "." + APropInfo->Name + ")");
}

TPeDocument::TPeDocument()
    : Recorder(new TPeHookRecorder(nullptr)), Hook(new TPropertyEditorHook), Root(new TDataModule(nullptr)) {
  Root->SetName("Doc");
  ShapeA = MakeNamed<TPeShape>(Root, "ShapeA");
  OtherA = MakeNamed<TPeOther>(Root, "OtherA");
  CircleB = MakeNamed<TPeCircle>(Root, "CircleB");
  ShapeC = MakeNamed<TPeShape>(Root, "ShapeC");
  Forbidden = MakeNamed<TPeShape>(Root, "Forbidden");
  Hook->SetLookupRoot(Root);
  Recorder->Subscribe(Hook);
}

TPeDocument::~TPeDocument() {
  // The root is freed while the hook still exists, so the hook can drop it as lookup root before
  // being freed itself.
  Root->Free();
  Hook->Free();
  Recorder->Free();
}
