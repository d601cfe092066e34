#pragma once
// Help > About (INFO) and its co-workers dialog (MITARBEIT).

#include <QDialog>

#include "core/settings/ui_texts.h"

namespace kalviro {

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(const UiTexts& texts, QWidget* parent = nullptr);
};

class CoworkersDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CoworkersDialog(const UiTexts& texts, QWidget* parent = nullptr);
};

// Shows the About box modally; returns 2.
int INFO(const UiTexts& texts, QWidget* parent);

}  // namespace kalviro
