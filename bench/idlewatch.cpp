// Linked into both start-up programs of the benchmark, ours and the minimal one, so both end
// at the same moment by the same rule: the main window has been exposed (shown and painted)
// and the event loop is about to wait for the next event. At that moment the program writes
// "idle <nanoseconds since ZENQ_BENCH_T0>" to standard output and leaves its event loop.
//
// ZENQ_BENCH_T0 is the CLOCK_MONOTONIC time (ns) the parent took just before starting this
// process, so the figure covers loading, static initialisation, main and the first paint.
// The hook is installed when the application object is constructed, so neither program's
// main needs to know about it.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace
{

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

bool isMainWindow(QWindow* window)
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget* widget : widgets)
        if (widget->windowHandle() == window && qobject_cast<QMainWindow*>(widget))
            return true;
    return false;
}

class IdleWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_exposed && event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed() && isMainWindow(window)) {
                m_exposed = true;
                // The expose is handled (and the window painted) after this filter returns;
                // the next time the loop is about to block, nothing is left to do.
                connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                        &IdleWatch::idle, Qt::DirectConnection);
            }
        }
        return false;
    }

private:
    void idle()
    {
        if (m_done)
            return;
        m_done = true;
        const char* start = std::getenv("ZENQ_BENCH_T0");
        const long long elapsed = start ? monotonicNs() - std::atoll(start) : -1;
        std::printf("idle %lld\n", elapsed);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    bool m_exposed = false;
    bool m_done = false;
};

void armIdleWatch()
{
    qApp->installEventFilter(new IdleWatch(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(armIdleWatch)
