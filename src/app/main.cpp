#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle("KALVIRO V7.09   -   NEW.KVR");
  w.show();
  return app.exec();
}
