/*
 * Builds the program's About box and the co-workers box it opens. Both are QDialogs filled with
 * labels whose texts come from the UiTexts about entries, converted from Windows-1252. AboutDialog
 * shows the program icon on both sides of the title lines, then a version line with the running Qt
 * version, a button that opens CoworkersDialog modally, and OK. INFO runs AboutDialog modally and
 * returns 2 whatever the dialog's result.
 */
#include "core/shell/qt/about_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "text/cp1252.h"
#include "core/shell/qt/main_window.h"

namespace kalviro {

namespace {

QString text(const std::string& bytes) {
  // trimRight cuts the right end of the stored text before the Windows-1252 bytes become UTF-16
  // for Qt.
  return QString::fromStdU16String(cp1252ToUtf16(trimRight(bytes)));
}

QLabel* centred(const QString& s, QWidget* parent) {
  auto* label = new QLabel(s, parent);
  label->setAlignment(Qt::AlignCenter);
  // Plain text, so a "<" or "&" in a translated text shows as written instead of being read as
  // markup.
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLabel* icon(QWidget* parent) {
  auto* label = new QLabel(parent);
  // pixmap(32, 32) takes the 32-pixel picture out of the sizes that programIcon paints.
  label->setPixmap(programIcon().pixmap(32, 32));
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

AboutDialog::AboutDialog(const UiTexts& texts, QWidget* parent) : QDialog(parent) {
  setWindowTitle(text(texts.about(1)));
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(icon(this));
  top->addWidget(centred(text(texts.about(2)) + "\n" + text(texts.about(3)) +
                             "\nthe KALVIRO developers\nfor power system engineers",
                         this));
  top->addWidget(icon(this));
  layout->addLayout(top);
  layout->addWidget(centred("KALVIRO V7.09\nC++20 / Qt " + QString(qVersion()), this));

  auto* coworkers = new QPushButton(text(texts.about(4)), this);
  connect(coworkers, &QPushButton::clicked, this, [this, &texts] {
    // Created on the stack at each click and run modally over the About box, so it is destroyed as
    // soon as exec returns.
    CoworkersDialog d(texts, this);
    d.exec();
  });
  layout->addWidget(coworkers, 0, Qt::AlignCenter);
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignCenter);
}

CoworkersDialog::CoworkersDialog(const UiTexts& texts, QWidget* parent) : QDialog(parent) {
  setWindowTitle(text(texts.about(4)));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  // The contributions in their order; "PROBEX" is the same word in every
  // language.
  const QString contributions[] = {text(texts.about(5)), text(texts.about(6)), text(texts.about(7)),
                                   QStringLiteral("PROBEX"), text(texts.about(8)), text(texts.about(9)),
                                   text(texts.about(10))};
  int row = 0;
  for (const QString& c : contributions) {
    // Each row pairs the same fixed caption with one contribution, giving one row for each of the
    // seven array entries.
    grid->addWidget(new QLabel("The KALVIRO team:", this), row, 0);
    grid->addWidget(new QLabel(c, this), row, 1);
    ++row;
  }
  layout->addLayout(grid);
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignCenter);
}

int INFO(const UiTexts& texts, QWidget* parent) {
  AboutDialog d(texts, parent);
  d.exec();
  // The dialog's exec result is dropped, so callers always get 2.
  return 2;
}

}  // namespace kalviro
