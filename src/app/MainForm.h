#pragma once
// TMainForm: the main window. It holds the state of a run: the document root, the current
// fractal, the object editor, the about window and the one property-editor hook. Its published
// properties (Lambda, LambdaInt, Animate, AnimationMode, BufferDistance, StickyDistance,
// StickyMode, OpenFileName) are what its controls are bound to.
//
// Constructing it builds the window and its components and then runs FormCreate, without
// showing the window; Show() shows it as the active window. Free() runs FormDestroy first, then
// frees the window.
#include <QMainWindow>
#include <string>

#include "document/ViewSettings.h"
#include "platform/Component.h"
#include "scene/gl/ShiftState.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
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
  void closeEvent(QCloseEvent* Event) override;

private:
  TMainForm* FForm;
};

class TMainForm : public TComponent {
  QM_CLASS(TMainForm, TComponent)

  explicit TMainForm(TComponent* AOwner);

  // Published properties.
  float Lambda() const { return FLambda; }
  void SetLambda(float Value);
  TLambdaInt GetLambdaInt() const;
  void SetLambdaInt(TLambdaInt Value);
  const std::string& OpenFileName() const { return FOpenFileName; }
  void SetOpenFileName(const std::string& Value);
  bool Animate() const { return FAnimate; }
  void SetAnimate(bool Value) { FAnimate = Value; }
  float BufferDistance() const { return FBufferDistance; }
  void SetBufferDistance(float Value);
  float StickyDistance() const { return FStickyDistance; }
  void SetStickyDistance(float Value);
  TStickyMode StickyMode() const { return FStickyMode; }
  void SetStickyMode(TStickyMode Value);
  TAnimationMode AnimationMode() const { return FAnimationMode; }
  void SetAnimationMode(TAnimationMode Value) { FAnimationMode = Value; }

  // State of the run.
  TVVariableFractal* CurrentFractal() const { return FFVariableFractal; }
  TComponent* DocumentRoot() const { return FDocumentRoot; }
  TPropertyEditorHook* PropertyEditorHook() const { return FPropertyEditorHook; }
  TObjectEditorForm* ObjectEditor() const { return FObjectEditor; }
  TAboutForm* AboutForm() const { return FAboutForm; }
  bool UpdatingVVF() const { return FUpdatingVVF; }
  QMainWindow* Window() const { return FWindow; }
  // Shows the window as the active one, with the fractal list focused.
  void Show();

  // Handlers.
  void FormCreate(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormDestroy(TObject* Sender);
  void ExitActionExecute(TObject* Sender);
  void InitActionExecute(TObject* Sender);
  void StepActionExecute(TObject* Sender);
  void SaveActionExecute(TObject* Sender);
  void EditActionExecute(TObject* Sender);
  void AboutMenuItemClick(TObject* Sender);
  void VVFListViewColumnClick(TObject* Sender, int Column);
  void VVFListViewSelectItem(TObject* Sender);
  void VVFListViewDblClick(TObject* Sender);
  void GLCadencerProgress(TObject* Sender, double deltaTime, double newTime);
  void NavigationCustomAction(TGLSimpleNavigationKeyCombination* Sender, TShiftState Shift, int X, int Y);
  void PropHookModified(TObject* Sender);
  void PropHookRevert(TPersistent* Instance, const TPropInfo* PropInfo);
  void PropHookRefreshPropertyValues();
  void PropHookPersistentAdded(TPersistent* APersistent, bool Select);
  void PropHookPersistentDeleting(TPersistent* APersistent);
  void PropHookComponentRenamed(TComponent* AComponent);

  void RenderByAnimationMode();
  void UpdateScene(bool ResetCamera);
  void RefreshVVFList();
  TVVariableFractal* SelectedFractal() const;
  // The name the document is saved under: OpenFileName, or "vvariablefractal.vvf".
  std::string DocumentFileName() const;

  // The window's components.
  QTreeWidget* VVFListView = nullptr;
  QLabel* VVFListLabel = nullptr;
  QGroupBox* IterationGroupBox = nullptr;
  QPushButton* InitButton = nullptr;
  QPushButton* StepButton = nullptr;
  QGroupBox* AnimationGroupBox = nullptr;
  TTITrackBar* LambdaTrackBar = nullptr;
  TTICheckBox* AnimateCheckBox = nullptr;
  TTIComboBox* AniModeTIComboBox = nullptr;
  QGroupBox* StikcyGroupBox = nullptr;
  QLabel* StickyModeLabel = nullptr;
  TTIComboBox* StickyModeTIComboBox = nullptr;
  TTIFloatSpinEdit* StickyDistTIFloatSpinEdit = nullptr;
  QLabel* BufDistLabel = nullptr;
  TTIFloatSpinEdit* BufDistTIFloatSpinEdit = nullptr;
  TGLSceneViewer* GLSceneViewer = nullptr;
  TGLScene* GLScene = nullptr;
  TGLCamera* GLCamera = nullptr;
  TGLCadencer* GLCadencer = nullptr;
  TGLSimpleNavigation* GLSimpleNavigation = nullptr;
  QAction* ExitAction = nullptr;
  QAction* SaveAction = nullptr;
  QAction* InitAction = nullptr;
  QAction* StepAction = nullptr;
  QAction* EditAction = nullptr;
  QAction* AboutAction = nullptr;
  QAction* AboutMenuItem = nullptr;
  QMenu* FileMenuItem = nullptr;
  QMenu* FractalMenuItem = nullptr;
  QMenu* HelpMenuItem = nullptr;

  // The column the fractal list is sorted by.
  int SortColumn() const { return FSortColumn; }

protected:
  ~TMainForm() override;
  void BeforeDestruction() override;

private:
  // The frame clock's handler: a failure while rendering goes to the exception handler, so the
  // clock keeps running.
  void CadencerProgress(TObject* Sender, double deltaTime, double newTime);
  void CreateComponents();
  void CreateActionsAndMenus();
  void PlaceWindow();
  void LoadOrBuildDocument();
  QTreeWidgetItem* FindFractalItem(const TComponent* AComponent) const;
  void SortList();

  int FLastMouseX = 0;
  int FLastMouseY = 0;
  bool FAnimate = true;
  TAnimationMode FAnimationMode = amLast;
  float FBufferDistance = 1.0f;
  float FLambda = 1.0f;
  std::string FOpenFileName;
  float FStickyDistance = 1.0f;
  TStickyMode FStickyMode = smNone;
  TVVariableFractal* FFVariableFractal = nullptr;
  TComponent* FDocumentRoot = nullptr;
  TObjectEditorForm* FObjectEditor = nullptr;
  TAboutForm* FAboutForm = nullptr;
  TPropertyEditorHook* FPropertyEditorHook = nullptr;
  bool FUpdatingVVF = false;

  TMainWindow* FWindow = nullptr;
  int FSortColumn = 0;
  bool FDestroyed = false;
};

// The document file read at start and written on Save and at exit, in the current directory.
inline constexpr const char* DocumentFileNameDefault = "vvariablefractal.vvf";
