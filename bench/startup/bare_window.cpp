// The yardstick of bench/startup.sh: a Qt Widgets window of tessarin's size that paints one line
// of text in the default font, and nothing else.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    QLabel line(QStringLiteral("Encrypted notes that destroy themselves"));
    window.setCentralWidget(&line);
    window.resize(390, 844);
    window.show();
    const int status = QApplication::exec();
    window.takeCentralWidget();  // the label is this function's, not the window's
    return status;
}
