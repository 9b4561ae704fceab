#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tessarin"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tessarin"));
    window.resize(390, 844);  // a phone-sized window
    window.show();
    return QApplication::exec();
}
