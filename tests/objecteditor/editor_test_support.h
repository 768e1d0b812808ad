#pragma once
// The fixture of the object editor tests: the editor on the default document with a hook of its
// own; and a driver that works the editor's windows as a user does (clicks, right clicks, menus,
// typing into the grid), which the tests of the main window's editor use as well.
#include <gtest/gtest.h>

#include <QPoint>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "platform/Debug.h"
#include "platform/PropEditRegistry.h"
#include "widgets/ExceptionHandler.h"

class QMenu;
class QTreeWidgetItem;
class QWidget;
class TComponent;
class TDataModule;
class TObjectEditorForm;
class TPropertyEditorHook;

// Works one editor window.
class TEditorDriver {
public:
  TObjectEditorForm* Editor = nullptr;

  QTreeWidgetItem* Node(const std::string& AClassName) const;
  std::string SelectedNode() const;  // "" when none
  // The tree as lines, two blanks of indent per level.
  std::vector<std::string> TreeLines() const;
  void ClickNode(const std::string& AClassName);
  // A right click on the node (or, for "", on an empty area of the tree).
  void RightClickNode(const std::string& AClassName);

  std::vector<std::string> Captions() const;
  std::vector<std::string> Classes() const;
  std::string SelectedCaption() const;  // "" when none
  QTreeWidgetItem* Item(const std::string& ACaption) const;
  void ClickItem(const std::string& ACaption);
  void RightClickItem(const std::string& ACaption);

  // The popup menu that is open, nullptr when none.
  static QMenu* OpenMenu();
  // Clicks the entry ACaption of the open menu; false when no menu or no enabled entry.
  static bool ClickMenuEntry(const QString& ACaption);
  static void CloseMenus();

  // Tree, right click, then the menu's entry: "&Add Instance" on a class node.
  bool AddInstance(const std::string& AClassName);
  // List, right click, then "&Remove Instance".
  bool RemoveInstance(const std::string& ACaption);

  // The property grid.
  std::string GridValue(const std::string& APath) const;
  bool GridHasRow(const std::string& APath) const;
  // Types AText over the value of the row and presses Enter ("" clears the value).
  void GridType(const std::string& APath, const std::string& AText);
  void GridChoose(const std::string& APath, const std::string& AText);
  // The entries of a row's drop-down (the value editor is closed again without a choice).
  std::vector<std::string> GridChoices(const std::string& APath);
  // The names of the top-level rows.
  std::vector<std::string> GridRows() const;
  // Opens the grid's context menu of a row and clicks ACaption in it.
  bool GridMenu(const std::string& APath, const QString& ACaption);

  // A right click delivered through the window, as the window system does (press and release,
  // then the context-menu request).
  static void RightClick(QWidget* AWidget, const QPoint& APos);
  static void Click(QWidget* AWidget, const QPoint& APos);

private:
  QWidget* OpenGridEditor(const std::string& APath);
};

// Errors that reach the application's exception handler while a test runs.
class TErrorCapture {
public:
  TErrorCapture();
  ~TErrorCapture();
  std::vector<std::string> Errors;

private:
  void Capture(const std::exception& AError);

  TExceptionHandler FPrevious;
};

// The editor alone, on the default document and a hook whose lookup root is the document.
class EditorTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  TComponent* Find(const std::string& AName) const;

  TPropertyEditorRegistry FSavedRegistry = PropertyEditorRegistry();
  std::unique_ptr<TErrorCapture> FErrors;
  TDataModule* Root = nullptr;
  TPropertyEditorHook* Hook = nullptr;
  TObjectEditorForm* Editor = nullptr;
  TEditorDriver D;
};

// Registers the property editors as the main window does at start.
void RegisterProgramPropertyEditors();
