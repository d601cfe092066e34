#pragma once
// The one main window of the program: caption, menu bar, accelerator keys,
// element toolbar, drawing area with its scroll bars, status bar and file
// drop.  It is built from the tables of menu_model.h and accelerators.h and
// knows no command itself: every menu item, key and button asks the
// CommandRegistry when it is used, so the subsystems plug in by registering
// handlers.  After every command the window shows again what the state
// says (caption, status line, toolbar, scroll bars, cursor).

#include <QIcon>
#include <QKeyCombination>
#include <QMainWindow>
#include <QPixmap>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/app_state.h"
#include "core/shell/menu_model.h"
#include "core/shell/window_geometry.h"

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QScrollBar;
class QToolButton;

namespace kalviro {

class DrawingArea;
class UserInteraction;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // The path shown in the recent-file item that was clicked (1 to 5).
  using RecentFileHandler = std::function<int(int slot, const std::string& path)>;
  // A native path dropped on the window.
  using DropHandler = std::function<int(const std::string& path)>;

  // `metrics` replaces the measures of the screen (tests, or a caller that
  // knows better); by default they come from the primary screen and the
  // style.  The window sets the caption and status hooks of `state` and
  // removes them again when it goes.
  MainWindow(AppState& state, CommandRegistry& commands, std::optional<ScreenMetrics> metrics = std::nullopt,
             QWidget* parent = nullptr);
  ~MainWindow() override;

  // Shows the caption for the current drawing name and its modified mark.
  void updateCaption();
  void updateStatusLine();
  // Caption, status line, toolbar, scroll bars, cursor, menu states.
  void refreshFromState();

  // Recent-file place holders: an empty path hides the slot.  The caption
  // is "&", the slot's digit, a blank and the path.
  void setRecentFile(int slot, std::string_view path);
  std::string recentFile(int slot) const;
  void setRecentFileHandler(RecentFileHandler handler);
  void setDropHandler(DropHandler handler) { dropHandler_ = std::move(handler); }

  DrawingArea* drawingArea() const { return drawingArea_; }
  const WindowGeometry& startGeometry() const { return geometry_; }

  // The widgets behind the tables, for the tests and the parts of the
  // program that plug in: the action of entry i of mainMenu() (the
  // submenu's action for a Menu entry, nullptr for a separator), toolbar
  // button 1 to 15, status-bar arrow 1 to 4 (up, left, right, down).
  QAction* menuAction(std::size_t entry) const;
  QToolButton* toolbarButton(int button) const;
  QToolButton* arrowButton(int arrow) const;
  QScrollBar* verticalBar() const { return vBar_; }
  QScrollBar* horizontalBar() const { return hBar_; }
  QLabel* statusModeLabel() const { return modeLabel_; }
  QLabel* cursorLabel() const { return cursorLabel_; }
  QLabel* arrangePromptLabel() const { return promptLabel_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void buildMenus();
  void buildToolbar();
  void buildCentralArea();
  void buildStatusBar();
  void buildAccelerators();
  void applyStartGeometry(const std::optional<ScreenMetrics>& metrics);

  void syncMenuStates();
  // A key pressed while one of the menus is open: true when it was an
  // accelerator that the menus pass on (see menuKeys_) and has run.
  bool runKeyFromMenu(QObject* menu, const QKeyEvent& key);
  void syncToolbar();
  void syncScrollBars();
  void updateCommandAvailability();

  // Shows what the command changed; an answer of 0 closes the window
  // without asking the exit sequence again.
  void finish(int answer);
  void runEntry(std::size_t entry);
  void onToolbarButton(int button);
  void onScroll(Qt::Orientation orientation, int value);

  AppState& state_;
  CommandRegistry& commands_;
  WindowGeometry geometry_;

  std::vector<QAction*> entryActions_;  // parallel to mainMenu()
  std::vector<QMenu*> menus_;
  // The accelerators an open menu does not need for itself (those with Ctrl
  // or Alt, and the function keys); the menu shows some of them beside its
  // items.
  std::vector<std::pair<QKeyCombination, Action>> menuKeys_;
  std::array<QAction*, 5> recentActions_{};
  std::array<std::string, 5> recentPaths_;
  RecentFileHandler recentHandler_;
  DropHandler dropHandler_;

  std::array<QToolButton*, kToolbarButtonCount> toolButtons_{};
  std::array<QToolButton*, 4> arrowButtons_{};
  DrawingArea* drawingArea_ = nullptr;
  QScrollBar* vBar_ = nullptr;
  QScrollBar* hBar_ = nullptr;
  QLabel* modeLabel_ = nullptr;
  QLabel* cursorLabel_ = nullptr;
  QLabel* promptLabel_ = nullptr;

  bool started_ = false;
  bool closeConfirmed_ = false;
};

// File name shown for a drawing that has none yet: the language's word for
// "new" followed by the drawing extension.
std::string untitledDrawingName(const UiTexts& texts);

// Pictures of our own for the element toolbar, by the names the toolbar
// table uses ("GEN_OFF", "GEN_ON", ...); a null pixmap for an unknown name.
QPixmap elementBitmap(std::string_view name, int size = 28);
// The program's icon.
QIcon programIcon();

// The program needs a window library at least as new as the one it was
// built with.  Versions are dotted numbers compared part by part.
bool versionOlderThan(std::string_view version, std::string_view required);
// False after telling the user, when the library found at run time is
// older than the one the program was built with; the program then ends.
bool checkRuntimeVersion(std::string_view runtimeVersion, std::string_view builtVersion, UserInteraction& ui);

}  // namespace kalviro
