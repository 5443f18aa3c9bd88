#pragma once

// Times an operation as a candidate sees it: from the input event (a mouse press and
// release posted to a button, as the window system would deliver them) to the end of the
// frame that shows the result. A frame is over when a widget that shows the result has been
// painted into its window's backing store by Qt's own repaint, and the event loop then has
// nothing left to do and is about to wait. Shared by both programs of the comparison
// (paint_ours.cpp, paint_minimal.cpp), so both are timed by the same rule.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

class PaintClock : public QObject
{
public:
    using Shows = std::function<bool(QWidget*)>;

    PaintClock() { qApp->installEventFilter(this); }

    static long long now()
    {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return t.tv_sec * 1000000000LL + t.tv_nsec;
    }

    // Clicks `button` and returns the nanoseconds until a widget for which `shows` holds has
    // been painted and the loop is idle; -1 when no such paint came within two minutes.
    long long click(QWidget* button, Shows shows)
    {
        m_shows = std::move(shows);
        m_painted = false;
        const QPointF at = QRectF(button->rect()).center();
        const QPointF global = button->mapToGlobal(at);
        const long long start = now();
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                            Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                            Qt::NoButton, Qt::NoModifier));
        const long long end = waitForPaint();
        return end < 0 ? -1 : end - start;
    }

    // The same for a step that no button starts (a menu entry): `action` runs from the event
    // loop, as a menu's signal would run it.
    long long call(const std::function<void()>& action, Shows shows)
    {
        m_shows = std::move(shows);
        m_painted = false;
        const long long start = now();
        QTimer::singleShot(0, qApp, action);
        const long long end = waitForPaint();
        return end < 0 ? -1 : end - start;
    }

    // Runs the loop until it is idle, e.g. after a step that is not timed.
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QEventLoop loop;
        const auto waiting = QObject::connect(QAbstractEventDispatcher::instance(),
                                              &QAbstractEventDispatcher::aboutToBlock, &loop, &QEventLoop::quit);
        QTimer::singleShot(0, &loop, [] {});
        loop.exec();
        QObject::disconnect(waiting);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Widgets of the top-level window named `window`: itself, a named control, or, for a
    // text box, the viewport it paints its text on.
    static bool inWindow(QWidget* w, const char* window, const char* control = nullptr)
    {
        if (!w->isVisible() || w->window()->objectName() != QLatin1String(window))
            return false;
        if (!control)
            return true;
        return w->objectName() == QLatin1String(control) ||
               (w->parentWidget() && w->parentWidget()->objectName() == QLatin1String(control));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter only notes that the paint is under way; the paint itself runs after it
        // returns, and the frame ends at the next idle.
        if (event->type() == QEvent::Paint && m_shows && watched->isWidgetType() &&
            m_shows(static_cast<QWidget*>(watched)))
            m_painted = true;
        return false;
    }

private:
    long long waitForPaint()
    {
        QEventLoop loop;
        long long end = -1;
        const auto idle =
            QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
                if (m_painted && end < 0) {
                    end = now();
                    loop.quit();
                }
            });
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(idle);
        m_shows = nullptr;
        return end;
    }

    Shows m_shows;
    bool m_painted = false;
};

// The question palette is in view once its last cell, that of the 58th question, is painted.
inline const char* const lastPaletteCell = "cell58";

// The medians of named series, printed one per line as "name nanoseconds" for the runner.
class PaintSeries
{
public:
    void add(const std::string& name, long long ns)
    {
        if (ns < 0) {
            std::fprintf(stderr, "no paint after %s\n", name.c_str());
            std::exit(2);
        }
        m_values[name].push_back(ns);
    }
    void print() const
    {
        for (const auto& [name, values] : m_values) {
            std::vector<long long> v = values;
            std::sort(v.begin(), v.end());
            const size_t mid = v.size() / 2;
            const long long median = v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
            std::printf("%s %lld\n", name.c_str(), median);
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, std::vector<long long>> m_values;
};
