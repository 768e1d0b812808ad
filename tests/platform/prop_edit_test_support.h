#pragma once
// Fixture pieces for the property editor tests: a document root with a hook, a recorder of the
// hook's notifications, and a guard that restores the program's editor registrations.
#include <string>
#include <vector>

#include "platform/PropEditRegistry.h"
#include "platform/PropertyEditorHook.h"
#include "prop_edit_test_classes.h"

// Writes "Modified(<name or class>)", "RefreshPropertyValues", "ComponentRenamed(<name>)" and
// "Revert(<name or class>.<property>)" to its log.
class TPeHookRecorder : public TComponent {
  QM_CLASS(TPeHookRecorder, TComponent)
  explicit TPeHookRecorder(TComponent* AOwner) : TComponent(AOwner) {}
  void Subscribe(TPropertyEditorHook* AHook);
  void Modified(TObject* Sender);
  void RefreshPropertyValues();
  void ComponentRenamed(TComponent* AComponent);
  void Revert(TPersistent* AInstance, const TPropInfo* APropInfo);
  std::vector<std::string> Log;

protected:
  ~TPeHookRecorder() override = default;
};

// Saves the program's registrations and puts them back when it goes.
class TRegistrationGuard {
public:
  TRegistrationGuard() : FSaved(PropertyEditorRegistry()) {}
  ~TRegistrationGuard() { PropertyEditorRegistry() = FSaved; }

private:
  TPropertyEditorRegistry FSaved;
};

// A root "Doc" holding ShapeA (TPeShape), OtherA (TPeOther), CircleB (TPeCircle), ShapeC
// (TPeShape), Forbidden (TPeShape); the hook's lookup root is the root.
struct TPeDocument {
  TPeDocument();
  ~TPeDocument();
  TPeHookRecorder* Recorder;
  TPropertyEditorHook* Hook;
  TDataModule* Root;
  TPeShape* ShapeA;
  TPeOther* OtherA;
  TPeCircle* CircleB;
  TPeShape* ShapeC;
  TPeShape* Forbidden;
};

// The name of what Modified reported: a component's name, else the class name.
std::string PeNameOf(const TObject* AObject);
