// Loaded into a program by bench/startup.sh (LD_PRELOAD): once the application object exists it
// watches for the first paint of a widget and, when that frame is done, writes the wall-clock time
// in nanoseconds to the file named by TESS_FIRST_PAINT_FILE and ends the program. With
// TESS_FIRST_PAINT_PNG set it also saves what that first frame showed, to check that it is real
// content and not an empty window.
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

long long wallClockNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

void report(QWidget* window) {
    const long long painted = wallClockNanoseconds();
    if (const char* png = std::getenv("TESS_FIRST_PAINT_PNG"); png && window) window->grab().save(QString::fromLocal8Bit(png));
    if (const char* path = std::getenv("TESS_FIRST_PAINT_FILE")) {
        if (FILE* out = std::fopen(path, "w")) {
            std::fprintf(out, "%lld\n", painted);
            std::fclose(out);
        }
    }
    _exit(0);
}

class FirstPaintWatch : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && object->isWidgetType()) {
            seen_ = true;
            QWidget* window = static_cast<QWidget*>(object)->window();
            // The rest of the frame (every widget's paint and the flush) ends before a zero timer.
            QTimer::singleShot(0, [window] { report(window); });
        }
        return false;
    }

private:
    bool seen_ = false;
};

void watchFirstPaint() {
    static FirstPaintWatch watch;
    QCoreApplication::instance()->installEventFilter(&watch);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(watchFirstPaint)
