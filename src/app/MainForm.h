#pragma once
// TMainForm: the main window. It holds the state of a run: the document root, the current
// fractal, the object editor, the about window and the one property-editor hook. Its published
// properties (Lambda, LambdaInt, Animate, AnimationMode, BufferDistance, StickyDistance,
// StickyMode, OpenFileName) are what its controls are bound to. Its components (controls,
// scene, actions, menus) are reached through accessors named after them. Its actions with a
// shortcut are listed once, as they are made (ShortcutActions): the object editor takes that
// list, and its collection windows take the editor's, so that every key of the main window works
// in each of them.
//
// Constructing it builds the window and its components and then runs FormCreate, without
// showing the window; Show() shows it as the active window. Free() runs FormDestroy first, then
// frees the window.
#include <QList>
#include <QMainWindow>
#include <string>

#include "app/ViewSettings.h"
#include "platform/Component.h"
#include "scene/gl/ShiftState.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TAnchorLayout;
class TAboutForm;
class TGLCadencer;
class TGLCamera;
class TGLScene;
class TGLSceneViewer;
class TGLSimpleNavigation;
class TGLSimpleNavigationKeyCombination;
class TMainForm;
class TObjectEditorForm;
class TPropertyEditorHook;
class TTICheckBox;
class TTIComboBox;
class TTIFloatSpinEdit;
class TTITrackBar;
class TVVariableFractal;
struct TPropInfo;

// The window itself: its close box asks the main form.
class TMainWindow : public QMainWindow {
public:
  explicit TMainWindow(TMainForm* AForm) : FForm(AForm) {}

protected:
  void closeEvent(QCloseEvent* AEvent) override;

private:
  TMainForm* FForm;
};

class TMainForm : public TComponent {
  QM_CLASS(TMainForm, TComponent)

  explicit TMainForm(TComponent* AOwner);

  // Published properties.
  float Lambda() const { return FLambda; }
  void SetLambda(float AValue);
  TLambdaInt GetLambdaInt() const;
  void SetLambdaInt(TLambdaInt AValue);
  const std::string& OpenFileName() const { return FOpenFileName; }
  void SetOpenFileName(const std::string& AValue);
  bool Animate() const { return FAnimate; }
  void SetAnimate(bool AValue) { FAnimate = AValue; }
  float BufferDistance() const { return FBufferDistance; }
  void SetBufferDistance(float AValue);
  float StickyDistance() const { return FStickyDistance; }
  void SetStickyDistance(float AValue);
  TStickyMode StickyMode() const { return FStickyMode; }
  void SetStickyMode(TStickyMode AValue);
  TAnimationMode AnimationMode() const { return FAnimationMode; }
  void SetAnimationMode(TAnimationMode AValue) { FAnimationMode = AValue; }

  // State of the run.
  TVVariableFractal* CurrentFractal() const { return FFVariableFractal; }
  TComponent* DocumentRoot() const { return FDocumentRoot.get(); }
  TPropertyEditorHook* PropertyEditorHook() const { return FPropertyEditorHook; }
  TObjectEditorForm* ObjectEditor() const { return FObjectEditor; }
  TAboutForm* AboutForm() const { return FAboutForm; }
  bool UpdatingVVF() const { return FUpdatingVVF; }
  QMainWindow* Window() const { return FWindow; }
  // Shows the window as the active one, with the fractal list focused.
  void Show();

  // Handlers.
  void FormCreate(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& ACanClose);
  void FormDestroy(TObject* Sender);
  void ExitActionExecute(TObject* Sender);
  void InitActionExecute(TObject* Sender);
  void StepActionExecute(TObject* Sender);
  void SaveActionExecute(TObject* Sender);
  void EditActionExecute(TObject* Sender);
  void AboutMenuItemClick(TObject* Sender);
  void VVFListViewColumnClick(TObject* Sender, int AColumn);
  void VVFListViewSelectItem(TObject* Sender);
  void VVFListViewDblClick(TObject* Sender);
  void GLCadencerProgress(TObject* Sender, double deltaTime, double newTime);
  void NavigationCustomAction(TGLSimpleNavigationKeyCombination* Sender, TShiftState AShift, int AX, int AY);
  void PropHookModified(TObject* Sender);
  void PropHookRevert(TPersistent* AInstance, const TPropInfo* APropInfo);
  void PropHookRefreshPropertyValues();
  void PropHookPersistentAdded(TPersistent* APersistent, bool ASelect);
  void PropHookPersistentDeleting(TPersistent* APersistent);
  void PropHookComponentRenamed(TComponent* AComponent);

  void RenderByAnimationMode();
  void UpdateScene(bool AResetCamera);
  void RefreshVVFList();
  TVVariableFractal* SelectedFractal() const;
  // The name the document is saved under: OpenFileName, or "vvariablefractal.vvf".
  std::string DocumentFileName() const;

  // The window's components, by their names (the window owns them).
  QTreeWidget* VVFListView() const { return FVVFListView; }
  QLabel* VVFListLabel() const { return FVVFListLabel; }
  QGroupBox* IterationGroupBox() const { return FIterationGroupBox; }
  QPushButton* InitButton() const { return FInitButton; }
  QPushButton* StepButton() const { return FStepButton; }
  QGroupBox* AnimationGroupBox() const { return FAnimationGroupBox; }
  TTITrackBar* LambdaTrackBar() const { return FLambdaTrackBar; }
  TTICheckBox* AnimateCheckBox() const { return FAnimateCheckBox; }
  TTIComboBox* AniModeTIComboBox() const { return FAniModeTIComboBox; }
  QGroupBox* StikcyGroupBox() const { return FStikcyGroupBox; }
  QLabel* StickyModeLabel() const { return FStickyModeLabel; }
  TTIComboBox* StickyModeTIComboBox() const { return FStickyModeTIComboBox; }
  TTIFloatSpinEdit* StickyDistTIFloatSpinEdit() const { return FStickyDistTIFloatSpinEdit; }
  QLabel* BufDistLabel() const { return FBufDistLabel; }
  TTIFloatSpinEdit* BufDistTIFloatSpinEdit() const { return FBufDistTIFloatSpinEdit; }
  TGLSceneViewer* GLSceneViewer() const { return FGLSceneViewer; }
  TGLScene* GLScene() const { return FGLScene; }
  TGLCamera* GLCamera() const { return FGLCamera; }
  TGLCadencer* GLCadencer() const { return FGLCadencer; }
  TGLSimpleNavigation* GLSimpleNavigation() const { return FGLSimpleNavigation; }
  QAction* ExitAction() const { return FExitAction; }
  QAction* SaveAction() const { return FSaveAction; }
  QAction* InitAction() const { return FInitAction; }
  QAction* StepAction() const { return FStepAction; }
  QAction* EditAction() const { return FEditAction; }
  QAction* AboutAction() const { return FAboutAction; }
  QAction* AboutMenuItem() const { return FAboutMenuItem; }
  QMenu* FileMenuItem() const { return FFileMenuItem; }
  QMenu* FractalMenuItem() const { return FFractalMenuItem; }
  QMenu* HelpMenuItem() const { return FHelpMenuItem; }
  // The window's actions that have a shortcut, every one of them (CreateActions puts each in as
  // it makes it): the tool windows take these, so that the keys work there as well.
  const QList<QAction*>& ShortcutActions() const { return FShortcutActions; }

  // The column the fractal list is sorted by.
  int SortColumn() const { return FSortColumn; }

protected:
  ~TMainForm() override;
  void BeforeDestruction() override;

private:
  // The frame clock's handler: a failure while rendering goes to the exception handler, so the
  // clock keeps running.
  void CadencerProgress(TObject* Sender, double deltaTime, double newTime);
  // Building the window (MainFormLayout.cpp): the components, the actions, the menus, then the
  // window's own place. The controls of the window's left column are made from the top, the 3D
  // view beside them.
  void CreateComponents();
  void CreateFractalList(QWidget* AClient, TAnchorLayout* AAnchors);
  void CreateIterationControls(QWidget* AClient, TAnchorLayout* AAnchors);
  void CreateAnimationControls(QWidget* AClient, TAnchorLayout* AAnchors);
  void CreateStickyControls(QWidget* AClient, TAnchorLayout* AAnchors);
  void CreateBufferDistanceControls(QWidget* AClient, TAnchorLayout* AAnchors);
  void CreateScene(QWidget* AClient, TAnchorLayout* AAnchors);
  void CreateCadencerAndNavigation();
  void CreateActions();
  void CreateMenus();
  void PlaceWindow();
  void LoadOrBuildDocument();
  QTreeWidgetItem* FindFractalItem(const TComponent* AComponent) const;
  void SortList();

  // FormCreate writes the settings' start values, before the controls are bound to them; until
  // then the fields are zero. AnimationMode keeps its first value, amLast.
  int FLastMouseX = 0;
  int FLastMouseY = 0;
  bool FAnimate{};
  TAnimationMode FAnimationMode = amLast;
  float FBufferDistance{};
  float FLambda{};
  std::string FOpenFileName;
  float FStickyDistance{};
  TStickyMode FStickyMode{};
  TVVariableFractal* FFVariableFractal = nullptr;
  TOwnedPtr<TComponent> FDocumentRoot;
  TObjectEditorForm* FObjectEditor = nullptr;
  TAboutForm* FAboutForm = nullptr;
  TPropertyEditorHook* FPropertyEditorHook = nullptr;
  bool FUpdatingVVF = false;

  TMainWindow* FWindow = nullptr;
  // The window's components.
  QTreeWidget* FVVFListView = nullptr;
  QLabel* FVVFListLabel = nullptr;
  QGroupBox* FIterationGroupBox = nullptr;
  QPushButton* FInitButton = nullptr;
  QPushButton* FStepButton = nullptr;
  QGroupBox* FAnimationGroupBox = nullptr;
  TTITrackBar* FLambdaTrackBar = nullptr;
  TTICheckBox* FAnimateCheckBox = nullptr;
  TTIComboBox* FAniModeTIComboBox = nullptr;
  QGroupBox* FStikcyGroupBox = nullptr;
  QLabel* FStickyModeLabel = nullptr;
  TTIComboBox* FStickyModeTIComboBox = nullptr;
  TTIFloatSpinEdit* FStickyDistTIFloatSpinEdit = nullptr;
  QLabel* FBufDistLabel = nullptr;
  TTIFloatSpinEdit* FBufDistTIFloatSpinEdit = nullptr;
  TGLSceneViewer* FGLSceneViewer = nullptr;
  TGLScene* FGLScene = nullptr;
  TGLCamera* FGLCamera = nullptr;
  TGLCadencer* FGLCadencer = nullptr;
  TGLSimpleNavigation* FGLSimpleNavigation = nullptr;
  QAction* FExitAction = nullptr;
  QAction* FSaveAction = nullptr;
  QAction* FInitAction = nullptr;
  QAction* FStepAction = nullptr;
  QAction* FEditAction = nullptr;
  QAction* FAboutAction = nullptr;
  QAction* FAboutMenuItem = nullptr;
  QMenu* FFileMenuItem = nullptr;
  QMenu* FFractalMenuItem = nullptr;
  QMenu* FHelpMenuItem = nullptr;
  QList<QAction*> FShortcutActions;

  int FSortColumn = 0;
  bool FDestroyed = false;
};

// The document file read at start and written on Save and at exit, in the current directory.
inline constexpr const char* DocumentFileNameDefault = "vvariablefractal.vvf";
