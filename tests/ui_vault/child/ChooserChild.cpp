// Chooses files with the vault's picker as a user does in Qt's own chooser, one chooser after the
// other, then ends. Its arguments are steps: "pick <path>" puts the path into the name field and
// presses Return; "cancel <path>" puts it there and presses Cancel. Reports each on stdout:
// "picked <path>" or "cancelled", then "closed" once that chooser is destroyed.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "ui/platform/QtDocumentPicker.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList steps = QCoreApplication::arguments().mid(1);
    if (steps.isEmpty() || steps.size() % 2 != 0) return 2;

    QTextStream out(stdout);
    QWidget window;
    window.resize(390, 600);
    window.show();
    tess::QtDocumentPicker picker(&window);
    std::function<void(int)> run = [&](int step) {
        if (step >= steps.size()) {
            QApplication::quit();
            return;
        }
        const bool pick = steps[step] == QStringLiteral("pick");
        const QString path = steps[step + 1];
        picker.pickFile([&](const std::string& picked) { out << "picked " << QString::fromStdString(picked) << Qt::endl; },
                        [&] { out << "cancelled" << Qt::endl; });
        QPointer<QFileDialog> dialog = window.findChild<QFileDialog*>();
        if (dialog.isNull()) {
            QApplication::exit(1);
            return;
        }
        QObject::connect(dialog, &QObject::destroyed, &app, [&, step] {
            out << "closed" << Qt::endl;
            QTimer::singleShot(0, &app, [&, step] { run(step + 2); });
        });
        QTimer::singleShot(0, dialog, [dialog, pick, path] {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            QPushButton* cancel = buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
            if (name == nullptr || cancel == nullptr) {
                QApplication::exit(1);
                return;
            }
            name->setText(path);
            if (pick) {
                QTest::keyClick(name, Qt::Key_Return);
            } else {
                QTest::mouseClick(cancel, Qt::LeftButton);
            }
        });
    };
    run(0);
    return app.exec();
}
