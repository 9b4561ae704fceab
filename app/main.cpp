#include "core/api/PinnedSession.h"
#include "core/store/OrderlyQuit.h"

#include <QApplication>
#include <QMainWindow>

#include <chrono>

namespace {

// Work that must finish at quit is a request that may stall up to the transfer's idle limit,
// then a local write.
constexpr auto kQuitLimit = tess::PinnedSession::kIdleTimeout + std::chrono::seconds(5);

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tessarin"));
    int status = 0;
    {
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Tessarin"));
        window.resize(390, 844);  // a phone-sized window
        window.show();
        status = QApplication::exec();
    }  // the screens and their stores go first, cancelling their effects
    return tess::quitAfterEffects(status, kQuitLimit);
}
