/*
 * Builds the program's main window from tables and keeps it in step with AppState. The menus come
 * from mainMenu, the toolbar buttons and their painted element icons from toolbarButtons, and the
 * shortcuts from the accelerator table. The window also holds a drawing area with scroll bars and
 * status-bar cells with four scroll-arrow buttons. Every user input runs an action or a registry
 * command and ends in finish, which re-reads the state into caption, status line, toolbar, scroll
 * bars, cursor and availability, and closes the window when the answer is kCloseWindow. The
 * constructor installs AppState hooks and a registry listener, and the destructor clears them.
 * Free helpers paint element bitmaps and the program icon, and check the runtime Qt version.
 */
#include "core/shell/qt/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <charconv>

#include "core/shell/accelerators.h"
#include "text/cp1252.h"
#include "platform/qt/drawing_area.h"
#include "platform/qt/qt_user_interaction.h"
#include "platform/user_interaction.h"

namespace kalviro {

namespace {

QString nativeToQString(std::string_view path) {
  // decodeName uses the local 8-bit file-name encoding, and dropEvent's encodeName is its inverse,
  // so a path read from a drop and shown here round-trips.
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

// Menu text in Qt's form: the key text goes to the shortcut column after a
// tab.  It is only shown there: the keys are the accelerator table's.
QString menuLabel(const MenuCaption& c) {
  QString label = cp1252ToQString(c.text);
  // Example: text "&Save" with key "Ctrl+S" becomes "&Save\tCtrl+S", and Qt shows "Ctrl+S" in the
  // right-hand column.
  if (!c.key.empty()) label += QLatin1Char('\t') + cp1252ToQString(c.key);
  return label;
}

// Qt takes the character after "&" as the access key; doubling turns each one into a literal
// ampersand, so "R&D" becomes "R&&D".
QString escapeMnemonics(QString text) { return text.replace(QLatin1Char('&'), QLatin1String("&&")); }

// ---- keys -------------------------------------------------------------------

int qtKey(Key k) {
  const int v = static_cast<int>(k);
  // Relies on A to Z and F1 to F12 being consecutive in both enums. Key::C is two past Key::A, so
  // it gives Qt::Key_A + 2, which is Qt::Key_C.
  if (k >= Key::A && k <= Key::Z) return Qt::Key_A + (v - static_cast<int>(Key::A));
  if (k >= Key::F1 && k <= Key::F12) return Qt::Key_F1 + (v - static_cast<int>(Key::F1));
  switch (k) {
    case Key::Escape: return Qt::Key_Escape;
    case Key::Enter: return Qt::Key_Return;
    case Key::Backspace: return Qt::Key_Backspace;
    case Key::Left: return Qt::Key_Left;
    case Key::Right: return Qt::Key_Right;
    case Key::Up: return Qt::Key_Up;
    case Key::Down: return Qt::Key_Down;
    case Key::PageUp: return Qt::Key_PageUp;
    case Key::PageDown: return Qt::Key_PageDown;
    case Key::Home: return Qt::Key_Home;
    case Key::End: return Qt::Key_End;
    // A key with no case here gives 0, so its sequence carries modifiers but no key.
    default: return 0;
  }
}

QList<QKeySequence> qtKeySequences(const KeyChord& chord) {
  Qt::KeyboardModifiers mods;
  if (chord.ctrl) mods |= Qt::ControlModifier;
  if (chord.shift) mods |= Qt::ShiftModifier;
  if (chord.alt) mods |= Qt::AltModifier;
  QList<QKeySequence> keys{QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(qtKey(chord.key))))};
  // Both Enter keys of a keyboard count as ENTER.
  if (chord.key == Key::Enter) keys.append(QKeySequence(QKeyCombination(mods, Qt::Key_Enter)));
  return keys;
}

// ---- pictures -----------------------------------------------------------------

void drawSymbol(QPainter& p, std::string_view base) {
  // Drawn in a box of 32 by 32 units.
  const auto circle = [&](double x, double y, double r) { p.drawEllipse(QPointF(x, y), r, r); };
  const auto line = [&](double x1, double y1, double x2, double y2) {
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
  };
  const auto polyline = [&](std::initializer_list<QPointF> pts) {
    p.drawPolyline(std::data(pts), static_cast<int>(pts.size()));
  };
  const auto sine = [&](double cx, double cy, double w, double h) {
    // Each half of the wave is a cubic whose two control points coincide 2h off the axis. Such a
    // curve reaches three quarters of that offset at its middle, so GEN's h = 3 gives crests 4.5
    // units above and below over a half-width w.
    QPainterPath path(QPointF(cx - w, cy));
    path.cubicTo(QPointF(cx - w / 2, cy - 2 * h), QPointF(cx - w / 2, cy - 2 * h), QPointF(cx, cy));
    path.cubicTo(QPointF(cx + w / 2, cy + 2 * h), QPointF(cx + w / 2, cy + 2 * h), QPointF(cx + w, cy));
    p.drawPath(path);
  };

  if (base == "GEN") {  // generator: a circle with a sine wave
    line(16, 2, 16, 6);
    circle(16, 17, 10);
    sine(16, 17, 6, 3);
  } else if (base == "NET") {  // feeder: a hatched box
    const QRectF box(7, 4, 18, 12);
    p.drawRect(box);
    // save and restore limit the clip to the hatching, so the feeder line drawn next below the box
    // is not cut away.
    p.save();
    p.setClipRect(box);
    // Each stroke rises 12 units across the box height; starting at x = -5 (then 0, 5 up to 20)
    // lets the clipped strokes also fill the box's left corner.
    for (double x = -5; x < 25; x += 5) line(x, 16, x + 12, 4);
    p.restore();
    line(16, 16, 16, 29);
  } else if (base == "TR2") {  // two-winding transformer
    line(16, 2, 16, 5);
    circle(16, 11, 6.5);
    circle(16, 20, 6.5);
    line(16, 27, 16, 30);
  } else if (base == "TR3") {  // three-winding transformer
    circle(16, 10, 6.5);
    circle(11, 19, 6.5);
    circle(21, 19, 6.5);
  } else if (base == "BAR") {  // busbar with its connections
    QPen pen = p.pen();
    pen.setWidthF(4);
    p.setPen(pen);
    line(3, 13, 29, 13);
    pen.setWidthF(1.5);
    p.setPen(pen);
    line(9, 13, 9, 26);
    line(23, 13, 23, 26);
  } else if (base == "BRK") {  // breaker: a square with a cross
    line(16, 2, 16, 9);
    p.drawRect(QRectF(9, 9, 14, 14));
    line(9, 9, 23, 23);
    line(23, 9, 9, 23);
    line(16, 23, 16, 30);
  } else if (base == "LIN") {  // line between two terminals
    line(5, 27, 27, 5);
    // The brush now fills the terminal dots in the pen's colour and stays set for the rest of this
    // picture.
    p.setBrush(p.pen().color());
    circle(5, 27, 2.5);
    circle(27, 5, 2.5);
  } else if (base == "IMP") {  // load: an arrow away from the node
    line(16, 3, 16, 26);
    p.setBrush(p.pen().color());
    QPainterPath head(QPointF(16, 30));
    head.lineTo(11, 21);
    head.lineTo(21, 21);
    head.closeSubpath();
    p.drawPath(head);
  } else if (base == "SER") {  // serial impedance: a box in the line
    line(2, 16, 8, 16);
    p.drawRect(QRectF(8, 11, 16, 10));
    line(24, 16, 30, 16);
  } else if (base == "MOT") {  // motor: a circle with M
    line(16, 2, 16, 6);
    circle(16, 17, 10);
    polyline({{10.5, 22}, {10.5, 12}, {16, 18}, {21.5, 12}, {21.5, 22}});
  } else if (base == "WDL") {  // instrument transformer: a ring on the line
    line(16, 2, 16, 30);
    circle(16, 16, 7);
    line(23, 16, 29, 16);
  } else if (base == "MAK") {  // macro: a block with its terminals
    p.drawRect(QRectF(8, 6, 16, 20));
    for (double y : {11.0, 21.0}) {
      line(3, y, 8, y);
      line(24, y, 29, y);
    }
    polyline({{12, 20}, {12, 12}, {16, 16}, {20, 12}, {20, 20}});
  } else if (base == "T_G") {  // text: a letter T
    QPen pen = p.pen();
    pen.setWidthF(3);
    p.setPen(pen);
    line(7, 7, 25, 7);
    line(16, 7, 16, 26);
  } else if (base == "P_G") {  // protection relay: a box with Z<
    p.drawRect(QRectF(4, 7, 24, 18));
    polyline({{8, 11}, {15, 11}, {8, 21}, {15, 21}});
    polyline({{24, 11}, {18, 16}, {24, 21}});
  } else if (base == "MET") {  // meter: a dial with its needle
    p.drawRect(QRectF(4, 6, 24, 20));
    QPainterPath dial;
    // Starts at the left end of the rectangle's circle (180 degrees) and sweeps -180, that is
    // clockwise over the top, so only the upper half of the dial is drawn.
    dial.arcMoveTo(QRectF(8, 10, 16, 16), 180);
    dial.arcTo(QRectF(8, 10, 16, 16), 180, -180);
    p.drawPath(dial);
    line(16, 18, 21, 12);
  }
}

bool knownSymbol(std::string_view base) {
  static constexpr std::string_view kBases[] = {"GEN", "NET", "TR2", "TR3", "BAR", "BRK", "LIN", "IMP",
                                                "SER", "MOT", "WDL", "MAK", "T_G", "P_G", "MET"};
  // Must name exactly the bases that drawSymbol has branches for; a base missing here yields a
  // null pixmap even if drawSymbol could draw it.
  return std::find(std::begin(kBases), std::end(kBases), base) != std::end(kBases);
}

}  // namespace

QPixmap elementBitmap(std::string_view name, int size) {
  std::string_view base;
  bool pressed = false;
  // The name must end in "_OFF" (released) or "_ON" (pressed): "GEN_ON" gives base "GEN" drawn
  // pressed. Any other name leaves base empty, which knownSymbol rejects.
  if (name.ends_with("_OFF")) {
    base = name.substr(0, name.size() - 4);
  } else if (name.ends_with("_ON")) {
    base = name.substr(0, name.size() - 3);
    pressed = true;
  }
  // An unknown base or a non-positive size gives a null pixmap rather than an empty picture.
  if (!knownSymbol(base) || size <= 0) return {};

  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Maps the 32-unit drawing box onto the pixmap. At size 28 the factor is 0.875, so unit 16 lands
  // on pixel 14, and the 1.8-unit pen below is about 1.6 pixels wide.
  p.scale(size / 32.0, size / 32.0);
  // The pressed picture is drawn light on dark, so that the element being
  // inserted stands out whatever the style draws around the button.
  if (pressed) p.fillRect(QRectF(0, 0, 32, 32), QColor(0, 64, 128));
  const QColor ink = pressed ? Qt::white : QColor(0, 0, 96);
  p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  drawSymbol(p, base);
  return pm;
}

QIcon programIcon() {
  QIcon icon;
  // One picture per size lets QIcon pick the closest one for each use; all four draw the same
  // 32-unit design scaled.
  for (int size : {16, 32, 48, 64}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(QColor(0, 64, 128), 1.5));
    p.setBrush(QColor(240, 244, 250));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    // A busbar feeding a transformer: the program in one picture.
    p.setPen(QPen(QColor(0, 64, 128), 3));
    p.drawLine(QPointF(5, 7), QPointF(27, 7));
    p.setPen(QPen(QColor(200, 30, 30), 2));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(16, 7), QPointF(16, 11));
    p.drawEllipse(QPointF(16, 15.5), 4.5, 4.5);
    p.drawEllipse(QPointF(16, 21.5), 4.5, 4.5);
    p.drawLine(QPointF(16, 26), QPointF(16, 29));
    icon.addPixmap(pm);
  }
  return icon;
}

std::string untitledDrawingName(const UiTexts& texts) {
  // The untitled name is the trimmed common text 3 with ".KVR" appended.
  return std::string(trimRight(texts.common(3))) + ".KVR";
}

bool versionOlderThan(std::string_view version, std::string_view required) {
  // Compares dotted versions number by number: "6.4.3" against "6.5.0" gives [6,4,3] < [6,5,0], so
  // older. "6.10" is newer than "6.9" because 10 > 9 as numbers.
  const auto parts = [](std::string_view v) {
    std::vector<long> out;
    while (!v.empty()) {
      const std::size_t dot = v.find('.');
      const std::string_view part = v.substr(0, dot);
      long n = 0;
      // from_chars stops at the first non-digit and leaves n at 0 when there is none, so "3rc1"
      // counts as 3 and "x" or an empty part as 0.
      std::from_chars(part.data(), part.data() + part.size(), n);
      out.push_back(n);
      if (dot == std::string_view::npos) break;
      v.remove_prefix(dot + 1);
    }
    return out;
  };
  std::vector<long> a = parts(version);
  std::vector<long> b = parts(required);
  // The shorter list is padded with zeros, so "6.5" and "6.5.0" compare equal and neither is
  // older.
  const std::size_t n = std::max(a.size(), b.size());
  a.resize(n, 0);
  b.resize(n, 0);
  return a < b;
}

bool checkRuntimeVersion(std::string_view runtimeVersion, std::string_view builtVersion, UserInteraction& ui) {
  // A runtime equal to or newer than the build version passes with no message.
  if (!versionOlderThan(runtimeVersion, builtVersion)) return true;
  std::string text = "Old version of Qt ";
  text += runtimeVersion;
  text += " found!\rInstall KALVIRO again!";
  ui.messageBox("KALVIRO Error Message", text, MessageIcon::Stop, MessageButtons::Ok);
  return false;
}

// ---- the window ---------------------------------------------------------------

MainWindow::MainWindow(AppState& state, CommandRegistry& commands, std::optional<ScreenMetrics> metrics,
                       QWidget* parent)
    : QMainWindow(parent), state_(state), commands_(commands) {
  setWindowIcon(programIcon());
  setAcceptDrops(true);
  buildMenus();
  // Comes after buildMenus because the fallback metrics measure the menu bar's height, and before
  // the toolbar and central area, which read geometry_ for their row break and start size.
  applyStartGeometry(metrics);
  buildToolbar();
  buildCentralArea();
  buildStatusBar();
  buildAccelerators();

  // These capture this; the destructor resets them because the referenced state and registry are
  // not owned by the window.
  state_.hooks.captionChanged = [this] { updateCaption(); };
  state_.hooks.statusChanged = [this] { updateStatusLine(); };
  commands_.setChangeListener([this] { updateCommandAvailability(); });
  // Fills every widget from the state once before the window is shown.
  refreshFromState();
  // Sees every window of the program close (see eventFilter).
  qApp->installEventFilter(this);
}

MainWindow::~MainWindow() {
  state_.hooks.captionChanged = nullptr;
  state_.hooks.statusChanged = nullptr;
  commands_.setChangeListener(nullptr);
}

void MainWindow::buildMenus() {
  const auto entries = mainMenu();
  // entryActions_ runs parallel to mainMenu's indices. Separators leave nullptr there, while menus
  // store their menuAction and items and recent slots their QAction.
  entryActions_.assign(entries.size(), nullptr);
  // Example: a level-0 menu makes open [m0], and its level-1 entries go into m0. A level-1 submenu
  // cuts open to one element and pushes m1, so level-2 entries go into m1.
  std::vector<QMenu*> open;  // open[level] = the menu holding entries of level + 1
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const MenuEntry& e = entries[i];
    // An entry at level L goes into open[L - 1]. Level 0 and a level deeper than the open stack
    // get no parent menu.
    QMenu* parentMenu = e.level > 0 && static_cast<std::size_t>(e.level) <= open.size()
                            ? open[static_cast<std::size_t>(e.level - 1)]
                            : nullptr;
    switch (e.kind) {
      case MenuEntryKind::Menu: {
        const QString label = menuLabel(resolveCaption(e.caption, state_.texts));
        QMenu* m = e.level == 0 ? menuBar()->addMenu(label) : parentMenu->addMenu(label);
        // Grey and check states follow their integers whenever a menu shows.
        connect(m, &QMenu::aboutToShow, this, [this] { syncMenuStates(); });
        menus_.push_back(m);
        // Truncating to the menu's own level drops the deeper submenus of an earlier branch before
        // this menu takes its place.
        open.resize(static_cast<std::size_t>(e.level));
        open.push_back(m);
        entryActions_[i] = m->menuAction();
        break;
      }
      case MenuEntryKind::Item: {
        QAction* a = parentMenu->addAction(menuLabel(resolveCaption(e.caption, state_.texts)));
        a->setCheckable(e.check != nullptr);
        // Only the index is captured; runEntry looks up the entry's action in mainMenu again when
        // the item is triggered.
        connect(a, &QAction::triggered, this, [this, i] { runEntry(i); });
        entryActions_[i] = a;
        break;
      }
      case MenuEntryKind::Separator:
        parentMenu->addSeparator();
        break;
      case MenuEntryKind::RecentSlot: {
        QAction* a = parentMenu->addAction(QString());
        a->setData(e.recentSlot);
        // A recent slot stays hidden until setRecentFile gives it a path; its text is set there
        // too.
        a->setVisible(false);
        const int slot = e.recentSlot;
        connect(a, &QAction::triggered, this, [this, slot] {
          // Slot numbers are 1-based, so slot 1 reads recentPaths_[0]. Without a handler the click
          // does nothing.
          if (recentHandler_) finish(recentHandler_(slot, recentPaths_[static_cast<std::size_t>(slot - 1)]));
        });
        recentActions_[static_cast<std::size_t>(slot - 1)] = a;
        entryActions_[i] = a;
        break;
      }
    }
  }
}

void MainWindow::applyStartGeometry(const std::optional<ScreenMetrics>& metrics) {
  QPoint origin(0, 0);
  ScreenMetrics m;
  if (metrics) {
    m = *metrics;
  } else {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, an assumed 1024 by 768 area at 0,0 is used.
    const QRect avail = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    origin = avail.topLeft();
    const QStyle* st = style();
    m.screenWidth = avail.width();
    m.screenHeight = avail.height();
    m.frameWidth = st->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    m.vScrollWidth = st->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The horizontal bar's height is taken to be the vertical bar's width.
    m.hScrollHeight = m.vScrollWidth;
    m.menuHeight = menuBar()->sizeHint().height();
    m.captionHeight = st->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  }
  geometry_ = computeWindowGeometry(m);
  // computeWindowGeometry may give zero or negative sizes; the window is kept at least 1 by 1
  // pixel.
  resize(std::max(geometry_.clientWidth, 1), std::max(geometry_.clientHeight, 1));
  // Given metrics are placed from 0,0; measured ones from the top left of the available screen
  // area.
  move(origin + QPoint(geometry_.left, geometry_.top));
}

void MainWindow::buildToolbar() {
  const auto buttons = toolbarButtons();
  const int iconSize = 28;
  QToolBar* row = nullptr;
  for (int b = 1; b <= kToolbarButtonCount; ++b) {
    // The second toolbar starts after rows.first buttons. With rows.first = 8, buttons 1 to 8 make
    // the first row and 9 onward the second, below a break.
    if (b == 1 || b == geometry_.rows.first + 1) {
      if (b > 1) addToolBarBreak();
      row = addToolBar(b == 1 ? QStringLiteral("Elements") : QStringLiteral("Elements 2"));
      row->setMovable(false);
      row->setFloatable(false);
      row->setIconSize(QSize(iconSize, iconSize));
      // Prevents the main window's context menu, which would offer to hide the toolbars.
      row->setContextMenuPolicy(Qt::PreventContextMenu);
    }
    const ToolbarButton& def = buttons[static_cast<std::size_t>(b - 1)];
    QIcon icon;
    // The Off picture shows while the button is unchecked and the On picture while it is checked.
    icon.addPixmap(elementBitmap(def.releasedBitmap, iconSize), QIcon::Normal, QIcon::Off);
    icon.addPixmap(elementBitmap(def.pressedBitmap, iconSize), QIcon::Normal, QIcon::On);
    auto* button = new QToolButton(row);
    button->setIcon(icon);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setToolTip(cp1252TextToQString(trimRight(state_.texts.toolbarTips(def.tipIndex))));
    // The object name is the released bitmap name without its last four characters.
    button->setObjectName(QString::fromLatin1(def.releasedBitmap.data(),
                                              static_cast<qsizetype>(def.releasedBitmap.size() - 4)));
    // b is the 1-based button number used by the toolbar functions.
    connect(button, &QToolButton::clicked, this, [this, b] { onToolbarButton(b); });
    row->addWidget(button);
    toolButtons_[static_cast<std::size_t>(b - 1)] = button;
  }
}

void MainWindow::buildCentralArea() {
  auto* central = new QWidget(this);
  auto* grid = new QGridLayout(central);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  drawingArea_ = new DrawingArea(central);
  // The drawing area's first size hint comes from the computed geometry rather than from its 640
  // by 480 default.
  drawingArea_->setStartSize(QSize(geometry_.drawingWidth, geometry_.drawingHeight));
  vBar_ = new QScrollBar(Qt::Vertical, central);
  hBar_ = new QScrollBar(Qt::Horizontal, central);
  for (QScrollBar* bar : {vBar_, hBar_}) {
    // Steps of 1 make every arrow or page click move the origin by one unit of the view's range.
    bar->setSingleStep(1);
    bar->setPageStep(1);
  }
  grid->addWidget(drawingArea_, 0, 0);
  grid->addWidget(vBar_, 0, 1);
  grid->addWidget(hBar_, 1, 0);
  setCentralWidget(central);

  connect(vBar_, &QScrollBar::valueChanged, this, [this](int v) { onScroll(Qt::Vertical, v); });
  connect(hBar_, &QScrollBar::valueChanged, this, [this](int v) { onScroll(Qt::Horizontal, v); });
  // After any forwarded mouse or resize event, the whole window is re-read from the state.
  connect(drawingArea_, &DrawingArea::eventHandled, this, [this] { refreshFromState(); });
}

void MainWindow::buildStatusBar() {
  auto* cells = new QWidget(this);
  auto* row = new QHBoxLayout(cells);
  row->setContentsMargins(2, 0, 2, 0);
  const int charWidth = fontMetrics().averageCharWidth();
  const auto cell = [&](int characters) {
    auto* label = new QLabel(cells);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Example: 20 characters at an average width of 7 pixels with a 1-pixel frame need 140 + 2 + 4
    // = 146 pixels.
    label->setMinimumWidth(characters * charWidth + 2 * label->frameWidth() + 4);
    label->setTextFormat(Qt::PlainText);
    return label;
  };
  modeLabel_ = cell(20);
  cursorLabel_ = cell(6);
  row->addWidget(modeLabel_);
  row->addWidget(cursorLabel_);

  struct Arrow {
    QStyle::StandardPixmap pixmap;
    Command command;
  };
  // Up, left, right, down: the order of their tooltips.
  const Arrow arrows[] = {{QStyle::SP_ArrowUp, Command::Picup},
                          {QStyle::SP_ArrowLeft, Command::Piclf},
                          {QStyle::SP_ArrowRight, Command::Picrg},
                          {QStyle::SP_ArrowDown, Command::Picdn}};
  auto* arrowBox = new QFrame(cells);
  arrowBox->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* arrowRow = new QHBoxLayout(arrowBox);
  arrowRow->setContentsMargins(1, 1, 1, 1);
  arrowRow->setSpacing(1);
  for (int i = 0; i < 4; ++i) {
    auto* button = new QToolButton(arrowBox);
    button->setIcon(style()->standardIcon(arrows[i].pixmap, nullptr, this));
    // arrowTips are 1-based, in the order up, left, right, down of the array.
    button->setToolTip(cp1252TextToQString(trimRight(state_.texts.arrowTips(i + 1))));
    button->setAutoRaise(true);
    const Command c = arrows[i].command;
    // Arrow buttons run their command through the registry directly, and finish refreshes the
    // window afterward.
    connect(button, &QToolButton::clicked, this, [this, c] { finish(commands_.run(c)); });
    arrowRow->addWidget(button);
    arrowButtons_[static_cast<std::size_t>(i)] = button;
  }
  row->addWidget(arrowBox);

  promptLabel_ = cell(45);
  // Stretch 1 gives the prompt cell all the width the other cells leave.
  row->addWidget(promptLabel_, 1);
  statusBar()->addWidget(cells, 1);
}

void MainWindow::buildAccelerators() {
  const auto table = accelerators();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto chord = parseKeyName(table[i].keyName);
    // Table entries whose key name does not parse get no shortcut.
    if (!chord) continue;
    auto* shortcut = new QShortcut(this);
    shortcut->setKeys(qtKeySequences(*chord));
    // Active whenever this window, or a widget in it, is the active window.
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setObjectName(QString::fromLatin1(table[i].keyName.data(),
                                                static_cast<qsizetype>(table[i].keyName.size())));
    // Keys act whatever the grey state of the menu item of the same command.
    const Action action = table[i].action;
    connect(shortcut, &QShortcut::activated, this,
            [this, action] { finish(runAction(action, state_, commands_)); });
    const bool functionKey = chord->key >= Key::F1 && chord->key <= Key::F12;
    // Only chords that an open menu does not use itself are recorded for runKeyFromMenu; plain
    // letters and arrows stay free to move through the menu. Each recorded sequence contributes
    // its first combination, so Enter adds both Return and the keypad Enter.
    if (chord->ctrl || chord->alt || functionKey)
      for (const QKeySequence& keys : shortcut->keys()) menuKeys_.emplace_back(keys[0], action);
  }
}

bool MainWindow::runKeyFromMenu(QObject* menu, const QKeyEvent& key) {
  // Only key presses aimed at one of this window's menus are taken over.
  if (std::find(menus_.begin(), menus_.end(), menu) == menus_.end()) return false;
  // Masking drops other modifier flags, such as the keypad flag that comes with the keypad Enter,
  // so the combination can equal one recorded from qtKeySequences.
  const Qt::KeyboardModifiers mods =
      key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
  const QKeyCombination pressed(mods, static_cast<Qt::Key>(key.key()));
  const auto found = std::find_if(menuKeys_.begin(), menuKeys_.end(),
                                  [&](const auto& entry) { return entry.first == pressed; });
  if (found == menuKeys_.end()) return false;
  // The menus close first: the command may open dialogs or end the program.
  for (QMenu* m : menus_)
    if (m->isVisible()) m->hide();
  // The action's answer goes through finish like a menu click, including closing the window.
  finish(runAction(found->second, state_, commands_));
  return true;
}

void MainWindow::updateCaption() {
  // The caption's own texts are Windows-1252; the drawing's name is a native
  // (UTF-8) file name.
  QString title = cp1252ToQString(mainCaption("", state_.file.captionMarked));
  // With no file name, the caption shows the untitled name built from the texts.
  if (state_.file.captionName.empty())
    title += cp1252ToQString(untitledDrawingName(state_.texts));
  else
    title += nativeToQString(state_.file.captionName);
  setWindowTitle(title);
}

void MainWindow::updateStatusLine() {
  // trimmed removes the padding of the stored status texts before display.
  modeLabel_->setText(cp1252ToQString(state_.status.modeText.trimmed()));
  cursorLabel_->setText(cp1252ToQString(state_.status.cursorPosition.trimmed()));
  promptLabel_->setText(cp1252ToQString(state_.status.arrangePrompt.trimmed()));
  // A long action under way (reading, saving) shows its text at once.
  for (QLabel* l : {modeLabel_, cursorLabel_, promptLabel_})
    if (l->isVisible()) l->repaint();
}

void MainWindow::refreshFromState() {
  updateCaption();
  updateStatusLine();
  syncToolbar();
  syncScrollBars();
  // The drawing area's cursor becomes the cross when cursorSelect is 2 and the arrow otherwise.
  drawingArea_->setCursorSelect(state_.edit.cursorSelect);
  updateCommandAvailability();
}

void MainWindow::syncMenuStates() {
  const auto entries = mainMenu();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const MenuEntry& e = entries[i];
    QAction* a = entryActions_[i];
    // Only items have check and grey states; menus, separators and recent slots are skipped here.
    if (a == nullptr || e.kind != MenuEntryKind::Item) continue;
    a->setChecked(itemChecked(e, state_));
    a->setEnabled(itemEnabled(e, state_, commands_));
  }
  for (std::size_t s = 0; s < recentActions_.size(); ++s) {
    // A recent slot is visible only with a stored path and enabled only while a handler is
    // installed.
    recentActions_[s]->setVisible(!recentPaths_[s].empty());
    recentActions_[s]->setEnabled(static_cast<bool>(recentHandler_));
  }
}

void MainWindow::syncToolbar() {
  for (int b = 1; b <= kToolbarButtonCount; ++b)
    toolButtons_[static_cast<std::size_t>(b - 1)]->setChecked(toolbarButtonPressed(state_.edit, b));
}

void MainWindow::syncScrollBars() {
  const auto sync = [](QScrollBar* bar, std::int32_t range, std::int32_t origin) {
    // Blocking valueChanged keeps these programmatic changes from reaching onScroll. Otherwise
    // each refresh would run a scroll command, whose finish would refresh again.
    const QSignalBlocker block(bar);
    // A negative range from the view is shown as an empty bar, 0 to 0.
    bar->setRange(0, std::max(range, 0));
    bar->setValue(origin);
  };
  sync(vBar_, state_.view.rangeY, state_.view.scrollY);
  sync(hBar_, state_.view.rangeX, state_.view.scrollX);
}

void MainWindow::updateCommandAvailability() {
  // The element buttons are enabled only while the registry has Xdraw0.
  const bool toolbar = commands_.has(Command::Xdraw0);
  for (QToolButton* b : toolButtons_) b->setEnabled(toolbar);
  const Command arrows[] = {Command::Picup, Command::Piclf, Command::Picrg, Command::Picdn};
  // arrows follows the same order as arrowButtons_: up, left, right, down.
  for (std::size_t i = 0; i < arrowButtons_.size(); ++i) arrowButtons_[i]->setEnabled(commands_.has(arrows[i]));
  syncMenuStates();
}

void MainWindow::setRecentFile(int slot, std::string_view path) {
  // Slots outside 1 to 5 are ignored.
  if (slot < 1 || slot > 5) return;
  const auto i = static_cast<std::size_t>(slot - 1);
  recentPaths_[i] = std::string(path);
  // The "&" before the digit makes it the item's access key; one in the
  // path must show as it is.
  recentActions_[i]->setText(QStringLiteral("&%1 ").arg(slot) + escapeMnemonics(nativeToQString(path)));
  // An empty path hides the slot again.
  recentActions_[i]->setVisible(!path.empty());
}

std::string MainWindow::recentFile(int slot) const {
  if (slot < 1 || slot > 5) return {};
  return recentPaths_[static_cast<std::size_t>(slot - 1)];
}

void MainWindow::setRecentFileHandler(RecentFileHandler handler) {
  recentHandler_ = std::move(handler);
  // Re-syncs at once so the recent items' enabled state follows whether a handler is now set.
  syncMenuStates();
}

QAction* MainWindow::menuAction(std::size_t entry) const {
  // Indices past the menu table give nullptr.
  return entry < entryActions_.size() ? entryActions_[entry] : nullptr;
}

QToolButton* MainWindow::toolbarButton(int button) const {
  if (button < 1 || button > kToolbarButtonCount) return nullptr;
  return toolButtons_[static_cast<std::size_t>(button - 1)];
}

QToolButton* MainWindow::arrowButton(int arrow) const {
  return arrow >= 1 && arrow <= 4 ? arrowButtons_[static_cast<std::size_t>(arrow - 1)] : nullptr;
}

// Every command path ends here: the window first shows the state the command left. Then, for
// kCloseWindow, the window closes.
void MainWindow::finish(int answer) {
  refreshFromState();
  if (answer == kCloseWindow) {
    // The flag lets closeEvent accept without running the exit sequence a second time.
    closeConfirmed_ = true;
    close();
  }
}

void MainWindow::runEntry(std::size_t entry) { finish(runAction(mainMenu()[entry].action, state_, commands_)); }

void MainWindow::onToolbarButton(int button) {
  // A button turned down stays as it was: pressing it would change the
  // edit mode under a command that waits.
  if (commands_.refused(toolbarButtonPressed(state_.edit, button) ? Command::Modify : Command::Xdraw0)) {
    // The click already toggled the button's own check mark; the refresh puts it back to what the
    // state says.
    refreshFromState();
    return;
  }
  // A second click on the pressed button releases it.
  const Command command = clickToolbarButton(state_.edit, button);
  // The new pressed state shows before the command runs, because the command may take its time.
  syncToolbar();
  finish(commands_.run(command));
}

void MainWindow::onScroll(Qt::Orientation orientation, int value) {
  // The bar has moved the origin; its command redraws.
  if (orientation == Qt::Vertical) {
    // The new origin is stored in the state before the command runs, so the command scrolls to it.
    state_.view.scrollY = value;
    finish(commands_.run(Command::Vscroll));
  } else {
    state_.view.scrollX = value;
    finish(commands_.run(Command::Hscroll));
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A close already confirmed, or a close with no exit command registered, goes through at once.
  if (closeConfirmed_ || !commands_.has(Command::Exitdraw)) {
    event->accept();
    return;
  }
  // The exit sequence decides: 0 lets the window close.
  if (commands_.run(Command::Exitdraw) == kCloseWindow) {
    closeConfirmed_ = true;
    event->accept();
  } else {
    event->ignore();
    // The window stays open and shows whatever the exit sequence changed.
    refreshFromState();
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // An open menu takes every key.  The keys it shows beside its items, and
  // the other accelerators it has no use for, still act, as they do with the
  // menus closed: pressed while looking at the File menu, Ctrl+S saves and
  // Ctrl+Q ends the program.
  if (event->type() == QEvent::KeyPress && runKeyFromMenu(watched, *static_cast<QKeyEvent*>(event))) return true;
  // When one of the program's dialogs or message boxes closes and no window
  // of the program is active any more (a desktop without a window manager
  // activates nothing by itself), the main window becomes active again, so
  // that its keys work at once without a click into the drawing.
  if (event->type() == QEvent::Hide && watched != this) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only top-level windows count; popup menus hiding do not trigger reactivation.
    if (widget != nullptr && widget->isWindow() && widget->windowType() != Qt::Popup) {
      // Deferred to the event loop, so the check sees activation after the hide has been fully
      // processed.
      QTimer::singleShot(0, this, [this] {
        if (isVisible() && QApplication::activeWindow() == nullptr && QApplication::activeModalWidget() == nullptr &&
            QApplication::activePopupWidget() == nullptr)
          activateWindow();
      });
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Later show events, such as after a restore, neither activate the window again nor repeat the
  // start-up command.
  if (started_) return;
  started_ = true;
  activateWindow();
  // The start-up command runs once the window exists, before the first
  // user input.
  QTimer::singleShot(0, this, [this] { finish(commands_.run(Command::Initdraw)); });
}

namespace {

// One drawing at a time: the first local file of a drop.
std::optional<QUrl> firstLocalFile(const QMimeData* data) {
  // A drop without URLs, or with none local, yields nothing.
  if (data == nullptr || !data->hasUrls()) return std::nullopt;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return url;
  return std::nullopt;
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // The drag is accepted only when a drop handler is installed and the data holds a local file, so
  // the cursor shows whether a drop would work.
  if (dropHandler_ && firstLocalFile(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::optional<QUrl> url = firstLocalFile(event->mimeData());
  // A drop without a handler or a local file is left unaccepted.
  if (!dropHandler_ || !url) return;
  event->acceptProposedAction();
  // encodeName gives the native 8-bit file name, the same form nativeToQString decodes. The
  // handler's answer goes through finish like any command.
  finish(dropHandler_(QFile::encodeName(url->toLocalFile()).toStdString()));
}

}  // namespace kalviro
