#include "app/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QTreeWidget>
#include <cmath>

#include "app/AboutForm.h"
#include "app/SceneLayout.h"
#include "document/DefaultDocument.h"
#include "document/DocumentClasses.h"
#include "document/DocumentFile.h"
#include "engine/ComponentReferencePropertyEditor.h"
#include "engine/ComponentReferences.h"
#include "engine/VVariableFractal.h"
#include "objecteditor/ObjectEditor.h"
#include "platform/ClassRegistry.h"
#include "platform/DataModule.h"
#include "platform/Debug.h"
#include "platform/Format.h"
#include "platform/PersistentPropEdits.h"
#include "platform/PropEditRegistry.h"
#include "platform/PropertyEditorHook.h"
#include "platform/ScopeGuard.h"
#include "platform/SingleValue.h"
#include "scene/Scene.h"
#include "scene/ScenePropertyEditors.h"
#include "widgets/ExceptionHandler.h"
#include "widgets/ItemPointer.h"
#include "widgets/MessageDialog.h"
#include "widgets/SuspendUpdates.h"
#include "widgets/TICheckBox.h"
#include "widgets/TIComboBox.h"
#include "widgets/TIFloatSpinEdit.h"
#include "widgets/TITrackBar.h"

QM_IMPLEMENT_COMPONENT(TMainForm)

void TMainForm::DeclareProperties(TPropertyList& AList) {
  AList.Add("Lambda", &TMainForm::FLambda, &TMainForm::SetLambda);
  AList.Add("LambdaInt", &TMainForm::GetLambdaInt, &TMainForm::SetLambdaInt).Type(LambdaIntTypeInfo());
  AList.Add("OpenFileName", &TMainForm::FOpenFileName, &TMainForm::SetOpenFileName);
  AList.Add("Animate", &TMainForm::FAnimate, &TMainForm::FAnimate);
  AList.Add("BufferDistance", &TMainForm::FBufferDistance, &TMainForm::SetBufferDistance);
  AList.Add("StickyDistance", &TMainForm::FStickyDistance, &TMainForm::SetStickyDistance);
  AList.Add("StickyMode", &TMainForm::FStickyMode, &TMainForm::SetStickyMode);
  AList.Add("AnimationMode", &TMainForm::FAnimationMode, &TMainForm::FAnimationMode);
}

namespace {

// List items sort by their text, letter case ignored ("10" before "9": text, not numbers).
class TFractalListItem : public QTreeWidgetItem {
public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& AOther) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return text(column).compare(AOther.text(column), Qt::CaseInsensitive) < 0;
  }
};

TVVariableFractal* ItemFractal(const QTreeWidgetItem* AItem) { return ItemPointer<TVVariableFractal>(AItem); }

}  // namespace

void TMainWindow::closeEvent(QCloseEvent* AEvent) {
  bool canClose = true;
  CallGuarded([&] { FForm->FormCloseQuery(FForm, canClose); });
  if (canClose) AEvent->accept();
  else AEvent->ignore();
}

TMainForm::TMainForm(TComponent* AOwner) : TComponent(AOwner) {
  SetName("MainForm");
  CreateComponents();
  CreateActions();
  CreateMenus();
  PlaceWindow();
  FormCreate(this);
}

TMainForm::~TMainForm() { delete FWindow; }

void TMainForm::BeforeDestruction() {
  if (!FDestroyed) {
    FDestroyed = true;
    FormDestroy(this);
  }
  TComponent::BeforeDestruction();
}

void TMainForm::Show() {
  FWindow->show();
  // The main window, not the object editor shown before it, has the keyboard at start.
  FWindow->raise();
  FWindow->activateWindow();
  FVVFListView->setFocus();
}

void TMainForm::FormCreate(TObject*) {
  // Property editors of the object editor's grid.
  RegisterPropertyEditor(TComponent::StaticClass()->TypeInfo(), nullptr, "", TPersistentPropertyEditor::EditorClass());
  RegisterPropertyEditor(TComponent::StaticClass()->TypeInfo(), TComponentReferenceItem::StaticClass(), "Component",
                         TComponentReferencePropertyEditor::EditorClass());
  RegisterGLScenePropertyEditors();
  RegisterPropertyEditor(TypeInfoInteger(), TComponent::StaticClass(), "Tag", nullptr);
  RegisterDocumentClasses();

  LoadOrBuildDocument();

  // The first fractal of the root, in the root's order, is the current one.
  FFVariableFractal = nullptr;
  for (TComponent* c : FDocumentRoot->ComponentList())
    if (auto* f = dynamic_cast<TVVariableFractal*>(c)) {
      FFVariableFractal = f;
      break;
    }

  // The hook lives until the process ends. The list only keeps every hook reachable, also the
  // hooks of earlier main windows; it is never destroyed, so it does so until the very end.
  static auto* processHooks = new std::vector<TPropertyEditorHook*>;
  FPropertyEditorHook = new TPropertyEditorHook(nullptr);
  processHooks->push_back(FPropertyEditorHook);
  FPropertyEditorHook->SetLookupRoot(FDocumentRoot.get());
  FPropertyEditorHook->AddHandlerModified({this, &TMainForm::PropHookModified});
  FPropertyEditorHook->AddHandlerRevert({this, &TMainForm::PropHookRevert});
  FPropertyEditorHook->AddHandlerRefreshPropertyValues({this, &TMainForm::PropHookRefreshPropertyValues});
  FPropertyEditorHook->AddHandlerPersistentAdded({this, &TMainForm::PropHookPersistentAdded});
  FPropertyEditorHook->AddHandlerPersistentDeleting({this, &TMainForm::PropHookPersistentDeleting});
  FPropertyEditorHook->AddHandlerComponentRenamed({this, &TMainForm::PropHookComponentRenamed});
  FPropertyEditorHook->SelectOnlyThis(FFVariableFractal);
  GlobalDesignHook = FPropertyEditorHook;

  FObjectEditor = new TObjectEditorForm(nullptr);
  FObjectEditor->EnsureVisible(true);
  FObjectEditor->AddClasses(EngineClassList());
  FObjectEditor->SetPropertyEditorHook(FPropertyEditorHook);
  // A shortcut that the editor does not use itself goes on to the main window, as it goes from
  // any tool window of the program: the actions work while either window is the active one (and
  // not while a modal dialog blocks both). The control with the keyboard keeps the keys it takes
  // itself (Qt's ShortcutOverride: typing, Enter and Escape of a value editor).
  FObjectEditor->addActions(FShortcutActions);

  FAboutForm = new TAboutForm(FWindow);

  RefreshVVFList();

  // The settings' start values, written into the fields: no setter runs, nothing renders.
  FLambda = 1.0f;
  FAnimate = true;
  FBufferDistance = 1.0f;
  FStickyDistance = 1.0f;
  FStickyMode = smNone;

  FLambdaTrackBar->Link().SetObjectAndProperty(this, "LambdaInt");
  FAnimateCheckBox->Link().SetObjectAndProperty(this, "Animate");
  FBufDistTIFloatSpinEdit->Link().SetObjectAndProperty(this, "BufferDistance");
  FStickyDistTIFloatSpinEdit->Link().SetObjectAndProperty(this, "StickyDistance");
  FStickyModeTIComboBox->Link().SetObjectAndProperty(this, "StickyMode");
  FAniModeTIComboBox->Link().SetObjectAndProperty(this, "AnimationMode");

  FVVFListView->setFocus();
}

void TMainForm::LoadOrBuildDocument() {
  TComponent* root = nullptr;
  if (FileExists(DocumentFileNameDefault)) {
    try {
      root = LoadDocument(DocumentFileNameDefault);
      FOpenFileName = DocumentFileNameDefault;
    } catch (const std::exception& E) {
      root = nullptr;
      QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(),
                      QString::fromStdString(Format("Error loading file %s: %s", {DocumentFileNameDefault, E.what()})),
                      QMessageBox::Ok);
      ExecMessageBox(box);
    }
  }
  if (!root) root = BuildDefaultDocument();
  FDocumentRoot.reset(root);
}

void TMainForm::FormCloseQuery(TObject*, bool& ACanClose) {
  ExitActionExecute(this);
  ACanClose = false;
}

void TMainForm::ExitActionExecute(TObject*) {
  const auto answer = MessageDlg(FWindow, "Confirmation", "Quit application?", QMessageBox::Question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  // exit() ends the message loop after the current message. (quit() would first try to close
  // every window, which asks this question again.)
  if (answer == QMessageBox::Yes) QCoreApplication::exit(0);
}

void TMainForm::FormDestroy(TObject*) {
  delete FObjectEditor;
  FObjectEditor = nullptr;
  delete FAboutForm;
  FAboutForm = nullptr;
  if (GlobalDesignHook) GlobalDesignHook->RemoveAllHandlersForObject(this);
  // Always saved at exit. A failure is shown, and the shut-down goes on: the previous document
  // keeps its name (or its first backup's), and a new document that could not take the name
  // stays in the temporary file the message names.
  try {
    if (FDocumentRoot) SaveDocument(DocumentFileName(), FDocumentRoot.get());
  } catch (const std::exception& E) {
    HandleException(E);
  }
  FDocumentRoot.reset();
}

std::string TMainForm::DocumentFileName() const {
  return FOpenFileName.empty() ? std::string(DocumentFileNameDefault) : FOpenFileName;
}

void TMainForm::SaveActionExecute(TObject*) { SaveDocument(DocumentFileName(), FDocumentRoot.get()); }

void TMainForm::SetOpenFileName(const std::string&) {}

void TMainForm::SetLambda(float AValue) {
  float v = AValue > 0 ? AValue : 0.0f;  // a NaN gives 0
  v = v >= 1 ? 1.0f : v;
  if (v == FLambda) return;
  FLambda = v;
  DebugLn(Format("FLambda = %f; FUpdatingVVF = %s; FFVariableFractal.Initialized = %s",
                 {FLambda, FUpdatingVVF, FFVariableFractal != nullptr && FFVariableFractal->Initialized()}));
  if (!FUpdatingVVF && FFVariableFractal && FFVariableFractal->Initialized()) {
    RenderByAnimationMode();
    UpdateScene(false);
  }
  FLambdaTrackBar->Link().LoadFromProperty();
}

TLambdaInt TMainForm::GetLambdaInt() const {
  // 20 × lambda in a wider precision, rounded to nearest with ties to even (0.125 gives 2).
  return static_cast<TLambdaInt>(std::nearbyint(20.0L * FLambda));
}

void TMainForm::SetLambdaInt(TLambdaInt AValue) { SetLambda(static_cast<float>(double(AValue) / 20.0)); }

void TMainForm::SetBufferDistance(float AValue) {
  if (!ChangeSingle(FBufferDistance, AValue)) return;
  UpdateScene(false);
}

void TMainForm::SetStickyDistance(float AValue) {
  if (!ChangeSingle(FStickyDistance, AValue)) return;
  UpdateScene(false);
}

void TMainForm::SetStickyMode(TStickyMode AValue) {
  if (AValue == FStickyMode) return;
  FStickyMode = AValue;
  FStickyModeTIComboBox->Link().LoadFromProperty();
  UpdateScene(false);
}

void TMainForm::GLCadencerProgress(TObject*, double deltaTime, double) {
  if (FAnimate) SetLambda(static_cast<float>(double(FLambda) + deltaTime));
}

void TMainForm::CadencerProgress(TObject* Sender, double deltaTime, double newTime) {
  CallGuarded([&] { GLCadencerProgress(Sender, deltaTime, newTime); });
}

void TMainForm::RenderByAnimationMode() {
  TVVariableFractal* f = FFVariableFractal;
  if (!f || !f->Initialized()) return;
  const int32_t k = f->IterationCount();
  switch (FAnimationMode) {
    case amLast:
      if (k > 0) f->RenderLast(FLambda);
      break;
    case amFirst:
      if (k > 0) f->Render(0, FLambda);
      for (int32_t i = 1; i < k; ++i) f->Render(i, 1.0f);
      break;
    case amAll:
      for (int32_t i = 0; i < k; ++i) f->Render(i, FLambda);
      break;
  }
}

void TMainForm::UpdateScene(bool AResetCamera) {
  UpdateSceneLayout(FGLScene, FGLCamera, FFVariableFractal, {FBufferDistance, FStickyDistance, FStickyMode},
                    AResetCamera);
}

void TMainForm::NavigationCustomAction(TGLSimpleNavigationKeyCombination*, TShiftState AShift, int AX, int AY) {
  if (AShift.Contains(ssLeft) && !AShift.Contains(ssRight)) {
    const int dx = AX - FLastMouseX;
    const int dy = AY - FLastMouseY;
    FGLScene->Objects()->Translate(static_cast<float>(0.002 * dx), static_cast<float>(-0.002 * dy), 0);
  }
  FLastMouseX = AX;
  FLastMouseY = AY;
}

void TMainForm::InitActionExecute(TObject*) {
  if (!FFVariableFractal) return;
  {
    const auto updating = ScopedFlag(FUpdatingVVF);
    FFVariableFractal->Init();
  }
  UpdateScene(true);
}

void TMainForm::StepActionExecute(TObject*) {
  if (!FFVariableFractal) return;
  if (!FFVariableFractal->Initialized()) {
    FInitAction->trigger();
    return;
  }
  const auto updating = ScopedFlag(FUpdatingVVF);
  if (FAnimationMode == amLast && FLambda < 1) FFVariableFractal->RenderLastFull();
  FFVariableFractal->Iterate(false);
  SetLambda(FAnimate ? 0.0f : 1.0f);
  RenderByAnimationMode();
  UpdateScene(false);
}

void TMainForm::EditActionExecute(TObject*) {
  if (FFVariableFractal && FObjectEditor->PropertyEditorHook())
    FObjectEditor->PropertyEditorHook()->SelectOnlyThis(FFVariableFractal);
  FObjectEditor->EnsureVisible(true);
}

void TMainForm::AboutMenuItemClick(TObject*) { FAboutForm->exec(); }

void TMainForm::VVFListViewDblClick(TObject*) { FEditAction->trigger(); }

void TMainForm::RefreshVVFList() {
  DebugLn("TMainForm.RefreshVVFList");
  const QSignalBlocker blocker(FVVFListView);
  const auto updates = SuspendUpdates(FVVFListView);
  FVVFListView->clear();
  for (TComponent* c : FDocumentRoot->ComponentList()) {
    auto* f = dynamic_cast<TVVariableFractal*>(c);
    if (!f) continue;
    auto* item = new TFractalListItem(FVVFListView);
    item->setText(0, QString::fromStdString(f->Name()));
    item->setText(1, QString::number(f->IFSCount()));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    SetItemPointer(item, f);
  }
  SortList();
}

void TMainForm::SortList() { FVVFListView->sortItems(FSortColumn, Qt::AscendingOrder); }

TVVariableFractal* TMainForm::SelectedFractal() const {
  const auto selected = FVVFListView->selectedItems();
  return selected.isEmpty() ? nullptr : ItemFractal(selected.first());
}

void TMainForm::VVFListViewSelectItem(TObject*) {
  TVVariableFractal* f = SelectedFractal();
  if (!f) return;
  FFVariableFractal = f;
  UpdateScene(false);
}

void TMainForm::VVFListViewColumnClick(TObject*, int AColumn) {
  if (AColumn < 0 || AColumn >= FVVFListView->columnCount()) return;
  const auto updates = SuspendUpdates(FVVFListView);
  FSortColumn = AColumn;
  SortList();
}

QTreeWidgetItem* TMainForm::FindFractalItem(const TComponent* AComponent) const {
  for (int i = 0; i < FVVFListView->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = FVVFListView->topLevelItem(i);
    if (ItemFractal(item) == AComponent) return item;
  }
  return nullptr;
}

void TMainForm::PropHookModified(TObject*) {}
void TMainForm::PropHookRevert(TPersistent*, const TPropInfo*) {}
void TMainForm::PropHookRefreshPropertyValues() {}

void TMainForm::PropHookPersistentAdded(TPersistent* APersistent, bool) {
  if (dynamic_cast<TVVariableFractal*>(APersistent)) RefreshVVFList();
}

void TMainForm::PropHookPersistentDeleting(TPersistent* APersistent) {
  auto* f = dynamic_cast<TVVariableFractal*>(APersistent);
  if (!f) return;
  const QSignalBlocker blocker(FVVFListView);
  delete FindFractalItem(f);
  if (f == FFVariableFractal) FFVariableFractal = nullptr;
  // Qt moves the selection to the next row when the selected item goes; a row that shows as
  // selected must be the current fractal, and choosing any row afterwards must make it current.
  if (SelectedFractal() != FFVariableFractal) {
    FVVFListView->clearSelection();
    FVVFListView->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
}

void TMainForm::PropHookComponentRenamed(TComponent* AComponent) {
  QTreeWidgetItem* item = FindFractalItem(AComponent);
  if (!item) return;
  item->setText(0, QString::fromStdString(AComponent->Name()));
  // The list stays sorted by its sort column.
  SortList();
}
