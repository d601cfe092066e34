#pragma once
// The user of File > Import, played at every modal window the program
// opens while the window tests drive it: chooses the deck in a file dialog
// for opening, answers No to "Start topological positioning?" and Yes to
// "Overwrite file?", and closes every other window.  Every window met is
// remembered by its text ("file dialog: <title>", "dialog: <title>" or a
// message's text), so that a test sees what was asked.  A file dialog for
// saving, or one for opening while the deck is missing, is closed too: the
// test then fails on what it saw instead of waiting.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kalviro::testing_support {

class ImportUser {
 public:
  explicit ImportUser(std::function<std::filesystem::path()> deck) : deck_(std::move(deck)) {
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(20);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { answer(QApplication::activeModalWidget()); });
    timer_->start();
  }

  const std::vector<std::string>& seen() const { return seen_; }
  std::vector<std::string> seenSince(std::size_t first) const {
    return {seen_.begin() + static_cast<std::ptrdiff_t>(first), seen_.end()};
  }

 private:
  void answer(QWidget* modal) {
    if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      seen_.push_back("file dialog: " + files->windowTitle().toStdString());
      const std::filesystem::path deck = deck_();
      if (files->acceptMode() == QFileDialog::AcceptSave || !std::filesystem::exists(deck)) {
        static_cast<QDialog*>(files)->reject();
        return;
      }
      files->selectFile(QString::fromStdString(deck.string()));
      static_cast<QDialog*>(files)->accept();
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      const std::string text = box->text().toStdString();
      seen_.push_back(text);
      QAbstractButton* button = nullptr;
      if (text.find("Start topological positioning?") != std::string::npos) button = box->button(QMessageBox::No);
      if (text.find("Overwrite file?") != std::string::npos) button = box->button(QMessageBox::Yes);
      if (button != nullptr)
        button->click();
      else
        box->reject();
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      seen_.push_back("dialog: " + dialog->windowTitle().toStdString());
      dialog->reject();
    }
  }

  std::function<std::filesystem::path()> deck_;
  std::vector<std::string> seen_;
  std::unique_ptr<QTimer> timer_;
};

}  // namespace kalviro::testing_support
