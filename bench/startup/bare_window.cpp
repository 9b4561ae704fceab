// The yardstick of bench/startup.sh: a Qt Widgets window of tessarin's size and nothing else.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(390, 844);
    window.show();
    return QApplication::exec();
}
