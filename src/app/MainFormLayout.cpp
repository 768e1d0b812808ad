// The main window's components: what each one is, where it sits and how it follows the window's
// size; the actions with their shortcuts, the menus, and the window's own placement.
#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <utility>

#include "app/DoubleClickFilter.h"
#include "app/MainForm.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/gl/Cadencer.h"
#include "scene/gl/SceneViewer.h"
#include "scene/gl/SimpleNavigation.h"
#include "widgets/Anchors.h"
#include "widgets/ExceptionHandler.h"
#include "widgets/FitFont.h"
#include "widgets/TICheckBox.h"
#include "widgets/TIComboBox.h"
#include "widgets/TIFloatSpinEdit.h"
#include "widgets/TITrackBar.h"

namespace {

// The title bar's height inside a group box: children are placed relative to the box's client area.
constexpr int GroupBoxClientTop = 18;

// The controls below the list stay at their distance to the bottom edge, so the growing list
// never covers them.
constexpr unsigned BelowTheList = akLeft | akBottom;

// A new widget with its object name.
template <class TWidget, class... TArgs>
TWidget* Named(const char* AName, TArgs&&... AArgs) {
  auto* w = new TWidget(std::forward<TArgs>(AArgs)...);
  w->setObjectName(AName);
  return w;
}

// A group box of the client area, placed and anchored below the list.
QGroupBox* BoxBelowTheList(const char* AName, const char* ACaption, QWidget* AClient, TAnchorLayout* AAnchors,
                           const QRect& AGeometry) {
  auto* box = Named<QGroupBox>(AName, ACaption, AClient);
  AAnchors->Place(box, AGeometry, BelowTheList);
  return box;
}

// A new widget in a group box; AGeometry is relative to the box's client area.
template <class TWidget, class... TArgs>
TWidget* InBox(QGroupBox* ABox, const char* AName, const QRect& AGeometry, TArgs&&... AArgs) {
  auto* w = Named<TWidget>(AName, std::forward<TArgs>(AArgs)..., ABox);
  w->setGeometry(AGeometry.translated(0, GroupBoxClientTop));
  return w;
}

// The slot that runs the form's handler AHandler(AForm) through CallGuarded, so that a failure
// goes to the exception handler.
auto Guarded(TMainForm* AForm, void (TMainForm::*AHandler)(TObject*)) {
  return [AForm, AHandler] { CallGuarded([&] { (AForm->*AHandler)(AForm); }); };
}

}  // namespace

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

void TMainForm::CreateFractalList(QWidget* AClient, TAnchorLayout* AAnchors) {
  FVVFListLabel = Named<QLabel>("VVFListLabel", "V-Variable Fractals/SuperIFSs", AClient);
  AAnchors->Place(FVVFListLabel, QRect(8, 8, 194, 17));

  FVVFListView = Named<QTreeWidget>("VVFListView", AClient);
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
  AAnchors->Place(FVVFListView, QRect(8, 29, 194, 201), akLeft | akTop | akBottom);
  QObject::connect(FVVFListView, &QTreeWidget::itemSelectionChanged, FVVFListView,
                   Guarded(this, &TMainForm::VVFListViewSelectItem));
  QObject::connect(FVVFListView->header(), &QHeaderView::sectionClicked, FVVFListView,
                   [this](int AColumn) { CallGuarded([&] { VVFListViewColumnClick(this, AColumn); }); });
  // A double click anywhere in the list, on an item or below the last one, is Edit.
  auto* doubleClicks = new TDoubleClickFilter(FVVFListView->viewport());
  QObject::connect(doubleClicks, &TDoubleClickFilter::DoubleClicked, FVVFListView,
                   Guarded(this, &TMainForm::VVFListViewDblClick));
}

void TMainForm::CreateIterationControls(QWidget* AClient, TAnchorLayout* AAnchors) {
  FIterationGroupBox = BoxBelowTheList("IterationGroupBox", "Iteration Control", AClient, AAnchors, {8, 237, 194, 48});
  FInitButton = InBox<QPushButton>(FIterationGroupBox, "InitButton", {6, 0, 48, 25});
  FStepButton = InBox<QPushButton>(FIterationGroupBox, "StepButton", {61, 0, 48, 25});
}

void TMainForm::CreateAnimationControls(QWidget* AClient, TAnchorLayout* AAnchors) {
  FAnimationGroupBox = BoxBelowTheList("AnimationGroupBox", "Animation Control", AClient, AAnchors, {8, 292, 194, 90});
  FLambdaTrackBar = InBox<TTITrackBar>(FAnimationGroupBox, "LambdaTrackBar", {6, 2, 176, 33});
  FAnimateCheckBox = InBox<TTICheckBox>(FAnimationGroupBox, "AnimateCheckBox", {6, 46, 90, 21}, "Animate");
  FAniModeTIComboBox = InBox<TTIComboBox>(FAnimationGroupBox, "AniModeTIComboBox", {102, 42, 80, 21});
}

void TMainForm::CreateStickyControls(QWidget* AClient, TAnchorLayout* AAnchors) {
  FStikcyGroupBox = BoxBelowTheList("StikcyGroupBox", "Sticky Control", AClient, AAnchors, {8, 389, 194, 49});
  FStickyModeLabel = InBox<QLabel>(FStikcyGroupBox, "StickyModeLabel", {6, 4, 32, 17}, "Mode");
  // The label keeps a small gap to the combo box at x 38.
  FitFontToWidth(FStickyModeLabel, {FStickyModeLabel->text()}, 32 - 3);
  FStickyModeTIComboBox = InBox<TTIComboBox>(FStikcyGroupBox, "StickyModeTIComboBox", {38, 1, 73, 21});
  FStickyDistTIFloatSpinEdit = InBox<TTIFloatSpinEdit>(FStikcyGroupBox, "StickyDistTIFloatSpinEdit", {124, 1, 58, 21});
  FStickyDistTIFloatSpinEdit->setSingleStep(1.0);
  FStickyDistTIFloatSpinEdit->setRange(0, 100.0);
}

void TMainForm::CreateBufferDistanceControls(QWidget* AClient, TAnchorLayout* AAnchors) {
  FBufDistLabel = Named<QLabel>("BufDistLabel", "Buffer Distance", AClient);
  FBufDistLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  AAnchors->Place(FBufDistLabel, QRect(16, 445, 118, 23), BelowTheList);
  FBufDistTIFloatSpinEdit = Named<TTIFloatSpinEdit>("BufDistTIFloatSpinEdit", AClient);
  FBufDistTIFloatSpinEdit->setSingleStep(1.0);
  FBufDistTIFloatSpinEdit->setRange(0, 100.0);
  AAnchors->Place(FBufDistTIFloatSpinEdit, QRect(136, 445, 56, 23), BelowTheList);
}

void TMainForm::CreateScene(QWidget* AClient, TAnchorLayout* AAnchors) {
  FGLScene = new TGLScene(this);
  FGLScene->SetName("GLScene");
  FGLCamera = new TGLCamera(nullptr);
  FGLCamera->SetName("GLCamera");
  FGLScene->Cameras()->AddChild(FGLCamera);
  FGLCamera->SetDepthOfView(100);
  FGLCamera->SetFocalLength(50);
  FGLCamera->SetPosition(0, 6, 8);

  FGLSceneViewer = new TGLSceneViewer(AClient);
  FGLSceneViewer->setObjectName("GLSceneViewer");
  FGLSceneViewer->SetBackgroundColor(Qt::white);
  FGLSceneViewer->SetCamera(FGLCamera);
  AAnchors->Place(FGLSceneViewer, QRect(216, 0, 640, 480), akAll);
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

void TMainForm::CreateActions() {
  auto action = [this](const char* AName, const char* ACaption, const QKeySequence& AShortcut,
                       void (TMainForm::*AHandler)(TObject*)) {
    auto* a = new QAction(ACaption, FWindow);
    a->setObjectName(AName);
    a->setShortcut(AShortcut);
    a->setShortcutContext(Qt::WindowShortcut);
    FWindow->addAction(a);
    if (!AShortcut.isEmpty()) FShortcutActions.append(a);
    if (AHandler) QObject::connect(a, &QAction::triggered, FWindow, Guarded(this, AHandler));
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
}

void TMainForm::CreateMenus() {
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
  QObject::connect(FAboutMenuItem, &QAction::triggered, FWindow, Guarded(this, &TMainForm::AboutMenuItemClick));
  bar->setCornerWidget(helpBar, Qt::TopRightCorner);
}

void TMainForm::PlaceWindow() {
  // The client area below the menu bar is 856 x 478; the menu bar's height is known only once
  // its menus exist.
  FWindow->setGeometry(369, 328, 856, 478 + FWindow->menuBar()->sizeHint().height());
}
