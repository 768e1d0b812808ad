#include "prop_edit_test_support.h"

#include "platform/TypeInfo.h"

QM_IMPLEMENT_CLASS(TPeHookRecorder)
void TPeHookRecorder::DeclareProperties(TPropertyList&) {}

std::string PeNameOf(const TObject* O) {
  if (auto* c = dynamic_cast<const TComponent*>(O)) return c->Name();
  return O ? O->ClassName() : "nil";
}

void TPeHookRecorder::Subscribe(TPropertyEditorHook* Hook) {
  Hook->AddHandlerModified({this, &TPeHookRecorder::Modified});
  Hook->AddHandlerRefreshPropertyValues({this, &TPeHookRecorder::RefreshPropertyValues});
  Hook->AddHandlerComponentRenamed({this, &TPeHookRecorder::ComponentRenamed});
  Hook->AddHandlerRevert({this, &TPeHookRecorder::Revert});
}

void TPeHookRecorder::Modified(TObject* Sender) { Log.push_back("Modified(" + PeNameOf(Sender) + ")"); }
void TPeHookRecorder::RefreshPropertyValues() { Log.push_back("RefreshPropertyValues"); }
void TPeHookRecorder::ComponentRenamed(TComponent* AComponent) {
  Log.push_back("ComponentRenamed(" + AComponent->Name() + ")");
}
void TPeHookRecorder::Revert(TPersistent* Instance, const TPropInfo* PropInfo) {
  Log.push_back("Revert(" + PeNameOf(Instance) + "." + PropInfo->Name + ")");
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
  Root->Free();
  Hook->Free();
  Recorder->Free();
}
