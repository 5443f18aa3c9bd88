#pragma once

#include <QObject>
#include <QString>

#include <functional>

struct AppContext;
class QWidget;

// The size of the question texts, for a candidate who needs them larger: Ctrl+Plus, Ctrl+Minus
// and Ctrl+0 enlarge, shrink and reset the question, its choices and explanation on every
// question screen at once. The fonts the screens are built with are the 100% size. The size
// chosen is kept between runs in a small settings file beside the candidate's progress history:
// it belongs to the person, like the history, and not to a store that an update replaces;
// it is kept out of the history itself, a record of scored exams that is written whole per
// exam and set aside when damaged, which a key pressed in mid-exam should not touch.
class TextZoom : public QObject
{
    Q_OBJECT
public:
    static constexpr int smallest = 100;
    static constexpr int largest = 200;

    // Reads the size kept in `settingsFile` (100% where there is none); later changes are
    // kept there. Reading the same file again changes nothing.
    void keepIn(const QString& settingsFile);
    // The settings file beside a progress history ("pro-progress.sqlite": "pro-settings.ini").
    static QString settingsFileBeside(const QString& historyFile);

    int percent() const { return m_percent; }
    // Sets the size (held between the smallest and the largest) and keeps it.
    void setPercent(int percent);
    // One step up or down the scale, or back to 100%; false where the size stays.
    bool enlarge();
    bool shrink();
    bool reset();

    // Gives `window` the three keys and sizes its texts that follow the zoom, now and at every
    // change, for the window's life. `tell` hears what a change did ("Text size 150%"). A
    // window without such texts gets no keys.
    void attach(QWidget* window, const std::function<void(const QString&)>& tell);
    // Sizes the texts of `window` that follow the zoom to the current size: for texts made
    // after the window was attached.
    void apply(QWidget* window) const;

signals:
    void changed(int percent);

private:
    QString m_settingsFile;
    int m_percent = smallest;
};

// Makes a text follow the zoom; its font now is its 100% size.
void followTextZoom(QWidget* text);

// attach() for a screen's window, with the edition's settings file and its window services.
void attachTextZoom(AppContext& context, QWidget* window);
