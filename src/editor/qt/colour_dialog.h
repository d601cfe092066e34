#pragma once
// Parameters > Colour selection: ten rows of a voltage field and a colour
// box; a click on a box opens a colour chooser for that row.  The dialog
// edits working copies (ColourSelection); only OK hands them on.

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

#include "editor/colour_selection.h"

class QLineEdit;
class QPushButton;

namespace kalviro {

class ColourDialog : public QDialog {
  Q_OBJECT
 public:
  // Picks a colour, starting from `initial`, under `title`; nothing when
  // the user cancels.  The default is Qt's colour dialog.
  using ColourChooser = std::function<std::optional<Rgb>(Rgb initial, const QString& title, QWidget* parent)>;

  ColourDialog(const AppState& state, ColourChooser chooser = {}, QWidget* parent = nullptr);

  // Rows 1 to 10.
  QLineEdit* voltageField(int row) const { return fields_.at(static_cast<std::size_t>(row - 1)); }
  QPushButton* colourBox(int row) const { return boxes_.at(static_cast<std::size_t>(row - 1)); }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

  // PAL1 ... PAL10: the chooser for row 1 to 10; the box shows the chosen
  // colour at once, the drawing only after OK.
  void chooseColour(int row);

  // The working copies with the voltage fields as typed; a field that does
  // not read as a number keeps the value it had.
  ColourSelection selection() const;

 private:
  void paintBox(int row);

  ColourSelection copies_;
  ColourChooser chooser_;
  std::array<QLineEdit*, 10> fields_{};
  std::array<QPushButton*, 10> boxes_{};
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// DEFCOLOR: shows the dialog modally; OK applies the selection (new pens,
// full redraw).  Returns 2.
int DEFCOLOR(EditorView& view, QWidget* parent);

}  // namespace kalviro
