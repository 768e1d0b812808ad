#include "app/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <cmath>
#include <functional>
#include <utility>

#include "app/AboutForm.h"
#include "app/SceneLayout.h"
#include "document/DefaultDocument.h"
#include "document/DocumentClasses.h"
#include "document/DocumentFile.h"
#include "platform/DataModule.h"
#include "engine/ComponentReferencePropertyEditor.h"
#include "engine/ComponentReferences.h"
#include "engine/VVariableFractal.h"
#include "objecteditor/ObjectEditor.h"
#include "platform/ClassRegistry.h"
#include "platform/Debug.h"
#include "platform/Format.h"
#include "platform/PersistentPropEdits.h"
#include "platform/PropEditRegistry.h"
#include "platform/PropertyEditorHook.h"
#include "platform/ScopeGuard.h"
#include "platform/SingleValue.h"
#include "scene/Camera.h"
#include "scene/ScenePropertyEditors.h"
#include "scene/Scene.h"
#include "scene/gl/Cadencer.h"
#include "scene/gl/SceneViewer.h"
#include "scene/gl/SimpleNavigation.h"
#include "widgets/Anchors.h"
#include "widgets/ExceptionHandler.h"
#include "widgets/FitFont.h"
#include "widgets/ItemPointer.h"
#include "widgets/MessageDialog.h"
#include "widgets/SuspendUpdates.h"
#include "widgets/TICheckBox.h"
#include "widgets/TIComboBox.h"
#include "widgets/TIFloatSpinEdit.h"
#include "widgets/TITrackBar.h"

QM_IMPLEMENT_COMPONENT(TMainForm)

void TMainForm::DeclareProperties(TPropertyList& P) {
  P.Add("Lambda", &TMainForm::FLambda, &TMainForm::SetLambda);
  P.Add("LambdaInt", &TMainForm::GetLambdaInt, &TMainForm::SetLambdaInt).Type(LambdaIntTypeInfo());
  P.Add("OpenFileName", &TMainForm::FOpenFileName, &TMainForm::SetOpenFileName);
  P.Add("Animate", &TMainForm::FAnimate, &TMainForm::FAnimate);
  P.Add("BufferDistance", &TMainForm::FBufferDistance, &TMainForm::SetBufferDistance);
  P.Add("StickyDistance", &TMainForm::FStickyDistance, &TMainForm::SetStickyDistance);
  P.Add("StickyMode", &TMainForm::FStickyMode, &TMainForm::SetStickyMode);
  P.Add("AnimationMode", &TMainForm::FAnimationMode, &TMainForm::FAnimationMode);
}

namespace {

// List items sort by their text, letter case ignored ("10" before "9": text, not numbers).
class TFractalListItem : public QTreeWidgetItem {
public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& Other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return text(column).compare(Other.text(column), Qt::CaseInsensitive) < 0;
  }
};

TVVariableFractal* ItemFractal(const QTreeWidgetItem* Item) {
  return ItemPointer<TVVariableFractal>(Item);
}

// The title bar's height inside a group box: children are placed relative to the box's client area.
constexpr int GroupBoxClientTop = 18;


// The controls below the list stay at their distance to the bottom edge, so the growing list
// never covers them.
constexpr unsigned BelowTheList = akLeft | akBottom;

// A new widget with its object name.
template <class TWidget, class... TArgs>
TWidget* Named(const char* Name, TArgs&&... Args) {
  auto* w = new TWidget(std::forward<TArgs>(Args)...);
  w->setObjectName(Name);
  return w;
}

// A group box of the client area, placed and anchored below the list.
QGroupBox* BoxBelowTheList(const char* Name, const char* Caption, QWidget* Client, TAnchorLayout* Anchors,
                           const QRect& Geometry) {
  auto* box = Named<QGroupBox>(Name, Caption, Client);
  Anchors->Place(box, Geometry, BelowTheList);
  return box;
}

// A new widget in a group box; Geometry is relative to the box's client area.
template <class TWidget, class... TArgs>
TWidget* InBox(QGroupBox* Box, const char* Name, const QRect& Geometry, TArgs&&... Args) {
  auto* w = Named<TWidget>(Name, std::forward<TArgs>(Args)..., Box);
  w->setGeometry(Geometry.translated(0, GroupBoxClientTop));
  return w;
}

// Calls a handler on every double click into a widget; the widget still handles the click.
class TDoubleClickFilter : public QObject {
public:
  TDoubleClickFilter(QWidget* Watched, std::function<void()> Handler) : QObject(Watched), FHandler(std::move(Handler)) {
    Watched->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
      FHandler();
    return QObject::eventFilter(Watched, Event);
  }

private:
  std::function<void()> FHandler;
};

}  // namespace

void TMainWindow::closeEvent(QCloseEvent* Event) {
  bool canClose = true;
  CallGuarded([&] { FForm->FormCloseQuery(FForm, canClose); });
  if (canClose) Event->accept();
  else Event->ignore();
}

TMainForm::TMainForm(TComponent* AOwner) : TComponent(AOwner) {
  SetName("MainForm");
  CreateComponents();
  CreateActionsAndMenus();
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

void TMainForm::CreateComponents() {
  FWindow = new TMainWindow(this);
  FWindow->setObjectName("MainForm");
  FWindow->setWindowTitle("Quillmere");
  auto* client = new QWidget(FWindow);
  client->resize(856, 478);
  FWindow->setCentralWidget(client);
  auto* anchors = new TAnchorLayout(client);
  CreateFractalList(client, anchors);
  CreateIterationControls(client, anchors);
  CreateAnimationControls(client, anchors);
  CreateStickyControls(client, anchors);
  CreateBufferDistanceControls(client, anchors);
  CreateScene(client, anchors);
  CreateCadencerAndNavigation();
}

void TMainForm::CreateFractalList(QWidget* Client, TAnchorLayout* Anchors) {
  FVVFListLabel = Named<QLabel>("VVFListLabel", "V-Variable Fractals/SuperIFSs", Client);
  Anchors->Place(FVVFListLabel, QRect(8, 8, 194, 17));

  FVVFListView = Named<QTreeWidget>("VVFListView", Client);
  FVVFListView->setColumnCount(2);
  FVVFListView->setHeaderLabels({"Name", "IFSs"});
  FVVFListView->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  FVVFListView->setColumnWidth(0, 150);
  FVVFListView->setColumnWidth(1, 36);
  FVVFListView->setRootIsDecorated(false);
  FVVFListView->setItemsExpandable(false);
  FVVFListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FVVFListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  FVVFListView->setSelectionMode(QAbstractItemView::SingleSelection);
  FVVFListView->header()->setSectionsClickable(true);
  FVVFListView->header()->setSortIndicatorShown(false);
  Anchors->Place(FVVFListView, QRect(8, 29, 194, 201), akLeft | akTop | akBottom);
  QObject::connect(FVVFListView, &QTreeWidget::itemSelectionChanged, FVVFListView,
                   [this] { CallGuarded([this] { VVFListViewSelectItem(this); }); });
  QObject::connect(FVVFListView->header(), &QHeaderView::sectionClicked, FVVFListView,
                   [this](int Column) { CallGuarded([&] { VVFListViewColumnClick(this, Column); }); });
  // A double click anywhere in the list, on an item or below the last one, is Edit.
  new TDoubleClickFilter(FVVFListView->viewport(), [this] { CallGuarded([this] { VVFListViewDblClick(this); }); });
}

void TMainForm::CreateIterationControls(QWidget* Client, TAnchorLayout* Anchors) {
  FIterationGroupBox = BoxBelowTheList("IterationGroupBox", "Iteration Control", Client, Anchors, {8, 237, 194, 48});
  FInitButton = InBox<QPushButton>(FIterationGroupBox, "InitButton", {6, 0, 48, 25});
  FStepButton = InBox<QPushButton>(FIterationGroupBox, "StepButton", {61, 0, 48, 25});
}

void TMainForm::CreateAnimationControls(QWidget* Client, TAnchorLayout* Anchors) {
  FAnimationGroupBox = BoxBelowTheList("AnimationGroupBox", "Animation Control", Client, Anchors, {8, 292, 194, 90});
  FLambdaTrackBar = InBox<TTITrackBar>(FAnimationGroupBox, "LambdaTrackBar", {6, 2, 176, 33});
  FAnimateCheckBox = InBox<TTICheckBox>(FAnimationGroupBox, "AnimateCheckBox", {6, 46, 90, 21}, "Animate");
  FAniModeTIComboBox = InBox<TTIComboBox>(FAnimationGroupBox, "AniModeTIComboBox", {102, 42, 80, 21});
}

void TMainForm::CreateStickyControls(QWidget* Client, TAnchorLayout* Anchors) {
  FStikcyGroupBox = BoxBelowTheList("StikcyGroupBox", "Sticky Control", Client, Anchors, {8, 389, 194, 49});
  FStickyModeLabel = InBox<QLabel>(FStikcyGroupBox, "StickyModeLabel", {6, 4, 32, 17}, "Mode");
  // The label keeps a small gap to the combo box at x 38.
  FitFontToWidth(FStickyModeLabel, {FStickyModeLabel->text()}, 32 - 3);
  FStickyModeTIComboBox = InBox<TTIComboBox>(FStikcyGroupBox, "StickyModeTIComboBox", {38, 1, 73, 21});
  FStickyDistTIFloatSpinEdit = InBox<TTIFloatSpinEdit>(FStikcyGroupBox, "StickyDistTIFloatSpinEdit", {124, 1, 58, 21});
  FStickyDistTIFloatSpinEdit->setSingleStep(1.0);
  FStickyDistTIFloatSpinEdit->setRange(0, 100.0);
}

void TMainForm::CreateBufferDistanceControls(QWidget* Client, TAnchorLayout* Anchors) {
  FBufDistLabel = Named<QLabel>("BufDistLabel", "Buffer Distance", Client);
  FBufDistLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Anchors->Place(FBufDistLabel, QRect(16, 445, 118, 23), BelowTheList);
  FBufDistTIFloatSpinEdit = Named<TTIFloatSpinEdit>("BufDistTIFloatSpinEdit", Client);
  FBufDistTIFloatSpinEdit->setSingleStep(1.0);
  FBufDistTIFloatSpinEdit->setRange(0, 100.0);
  Anchors->Place(FBufDistTIFloatSpinEdit, QRect(136, 445, 56, 23), BelowTheList);
}

void TMainForm::CreateScene(QWidget* Client, TAnchorLayout* Anchors) {
  FGLScene = new TGLScene(this);
  FGLScene->SetName("GLScene");
  FGLCamera = new TGLCamera(nullptr);
  FGLCamera->SetName("GLCamera");
  FGLScene->Cameras()->AddChild(FGLCamera);
  FGLCamera->SetDepthOfView(100);
  FGLCamera->SetFocalLength(50);
  FGLCamera->SetPosition(0, 6, 8);

  FGLSceneViewer = new TGLSceneViewer(Client);
  FGLSceneViewer->setObjectName("GLSceneViewer");
  FGLSceneViewer->SetBackgroundColor(Qt::white);
  FGLSceneViewer->SetCamera(FGLCamera);
  Anchors->Place(FGLSceneViewer, QRect(216, 0, 640, 480), akAll);
  // A click into the view takes the keyboard focus, which ends the edit of a spin edit and
  // applies its value.
  FGLSceneViewer->setFocusPolicy(Qt::ClickFocus);
}

void TMainForm::CreateCadencerAndNavigation() {
  FGLCadencer = new TGLCadencer(this);
  FGLCadencer->SetName("GLCadencer");
  FGLCadencer->SetViewer(FGLSceneViewer);
  FGLCadencer->SetOnProgress({this, &TMainForm::CadencerProgress});

  FGLSimpleNavigation = new TGLSimpleNavigation(this);
  FGLSimpleNavigation->SetName("GLSimpleNavigation");
  FGLSimpleNavigation->SetForm(FWindow);
  FGLSimpleNavigation->SetGLSceneViewer(FGLSceneViewer);
  FGLSimpleNavigation->SetFormCaption("Quillmere (FPS: %FPS)");
  auto* combos = FGLSimpleNavigation->KeyCombinations();
  auto* custom = combos->Add(TShiftState{}, false, snaCustom);
  custom->SetOnCustomAction({this, &TMainForm::NavigationCustomAction});
  combos->Add(TShiftState{ssLeft, ssRight}, true, snaZoom);
  combos->Add(TShiftState{ssRight}, true, snaMoveAroundTarget);
}

void TMainForm::PlaceWindow() {
  // The client area below the menu bar is 856 x 478; the menu bar's height is known only once
  // its menus exist.
  FWindow->setGeometry(369, 328, 856, 478 + FWindow->menuBar()->sizeHint().height());
}

void TMainForm::Show() {
  FWindow->show();
  // The main window, not the object editor shown before it, has the keyboard at start.
  FWindow->raise();
  FWindow->activateWindow();
  FVVFListView->setFocus();
}

void TMainForm::CreateActionsAndMenus() {
  auto action = [this](const char* Name, const char* Caption, QKeySequence Shortcut, void (TMainForm::*Handler)(TObject*)) {
    auto* a = new QAction(Caption, FWindow);
    a->setObjectName(Name);
    a->setShortcut(Shortcut);
    a->setShortcutContext(Qt::WindowShortcut);
    FWindow->addAction(a);
    if (Handler)
      QObject::connect(a, &QAction::triggered, FWindow, [this, Handler] { CallGuarded([&] { (this->*Handler)(this); }); });
    return a;
  };
  FExitAction = action("ExitAction", "E&xit", QKeySequence(), &TMainForm::ExitActionExecute);
  FSaveAction = action("SaveAction", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S), &TMainForm::SaveActionExecute);
  FInitAction = action("InitAction", "&Init", QKeySequence(Qt::Key_F9), &TMainForm::InitActionExecute);
  FStepAction = action("StepAction", "&Step", QKeySequence(Qt::Key_F8), &TMainForm::StepActionExecute);
  FEditAction = action("EditAction", "&Edit", QKeySequence(Qt::Key_F2), &TMainForm::EditActionExecute);
  FAboutAction = action("AboutAction", "&About", QKeySequence(), nullptr);

  FInitButton->setText(FInitAction->text());
  FStepButton->setText(FStepAction->text());
  QObject::connect(FInitButton, &QPushButton::clicked, FInitAction, &QAction::trigger);
  QObject::connect(FStepButton, &QPushButton::clicked, FStepAction, &QAction::trigger);

  QMenuBar* bar = FWindow->menuBar();
  FFileMenuItem = bar->addMenu("&File");
  FFileMenuItem->setObjectName("FileMenuItem");
  FFileMenuItem->addAction(FSaveAction);
  FFileMenuItem->addAction(FExitAction);
  FFractalMenuItem = bar->addMenu("F&ractal");
  FFractalMenuItem->setObjectName("FractalMenuItem");
  FFractalMenuItem->addAction(FInitAction);
  FFractalMenuItem->addAction(FStepAction);
  FFractalMenuItem->addSeparator()->setObjectName("FractalSepMenuItem");
  FFractalMenuItem->addAction(FEditAction);

  // Help sits at the right end of the menu bar.
  auto* helpBar = new QMenuBar(bar);
  FHelpMenuItem = helpBar->addMenu("&Help");
  FHelpMenuItem->setObjectName("HelpMenuItem");
  FAboutMenuItem = FHelpMenuItem->addAction(FAboutAction->text());
  FAboutMenuItem->setObjectName("AboutMenuItem");
  QObject::connect(FAboutMenuItem, &QAction::triggered, FWindow,
                   [this] { CallGuarded([this] { AboutMenuItemClick(this); }); });
  bar->setCornerWidget(helpBar, Qt::TopRightCorner);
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
  FPropertyEditorHook->SetLookupRoot(FDocumentRoot);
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
      QMessageBox::information(nullptr, QApplication::applicationDisplayName(),
                               QString::fromStdString(Format("Error loading file %s: %s", {DocumentFileNameDefault, E.what()})));
    }
  }
  if (!root) root = BuildDefaultDocument();
  FDocumentRoot = root;
}

void TMainForm::FormCloseQuery(TObject*, bool& CanClose) {
  ExitActionExecute(this);
  CanClose = false;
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
  // and its backups are left as they were.
  try {
    if (FDocumentRoot) SaveDocument(DocumentFileName(), FDocumentRoot);
  } catch (const std::exception& E) {
    HandleException(E);
  }
  FreeAndNil(FDocumentRoot);
}

std::string TMainForm::DocumentFileName() const {
  return FOpenFileName.empty() ? std::string(DocumentFileNameDefault) : FOpenFileName;
}

void TMainForm::SaveActionExecute(TObject*) { SaveDocument(DocumentFileName(), FDocumentRoot); }

void TMainForm::SetOpenFileName(const std::string&) {}

void TMainForm::SetLambda(float Value) {
  float v = Value > 0 ? Value : 0.0f;  // a NaN gives 0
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

void TMainForm::SetLambdaInt(TLambdaInt Value) { SetLambda(static_cast<float>(double(Value) / 20.0)); }

void TMainForm::SetBufferDistance(float Value) {
  if (!ChangeSingle(FBufferDistance, Value)) return;
  UpdateScene(false);
}

void TMainForm::SetStickyDistance(float Value) {
  if (!ChangeSingle(FStickyDistance, Value)) return;
  UpdateScene(false);
}

void TMainForm::SetStickyMode(TStickyMode Value) {
  if (Value == FStickyMode) return;
  FStickyMode = Value;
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

void TMainForm::UpdateScene(bool ResetCamera) {
  UpdateSceneLayout(FGLScene, FGLCamera, FFVariableFractal, {FBufferDistance, FStickyDistance, FStickyMode},
                    ResetCamera);
}

void TMainForm::NavigationCustomAction(TGLSimpleNavigationKeyCombination*, TShiftState Shift, int X, int Y) {
  if (Shift.Contains(ssLeft) && !Shift.Contains(ssRight)) {
    const int dx = X - FLastMouseX;
    const int dy = Y - FLastMouseY;
    FGLScene->Objects()->Translate(static_cast<float>(0.002 * dx), static_cast<float>(-0.002 * dy), 0);
  }
  FLastMouseX = X;
  FLastMouseY = Y;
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

void TMainForm::VVFListViewColumnClick(TObject*, int Column) {
  if (Column < 0 || Column >= FVVFListView->columnCount()) return;
  const auto updates = SuspendUpdates(FVVFListView);
  FSortColumn = Column;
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
  if (QTreeWidgetItem* item = FindFractalItem(f)) delete item;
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
