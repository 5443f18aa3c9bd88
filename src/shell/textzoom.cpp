/*
 * Scales marked texts by a percentage held between 100 and 200. followTextZoom stores a widget's
 * current point size as a dynamic property, and apply multiplies each marked child's stored size
 * by the percentage. attach connects changed to apply for the window and installs the zoom
 * shortcuts. keepIn loads the size from an INI file, and setPercent writes each change back before
 * emitting changed. attachTextZoom joins these for a screen and announces each change at the
 * focused widget.
 */
#include "shell/textzoom.h"

#include "shell/appcontext.h"
#include "shell/windowservices.h"

#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QSettings>
#include <QShortcut>
#include <QWidget>

#include <algorithm>
#include <array>

namespace
{

// The steps a key moves through: small ones first, where a little more is often enough.
constexpr std::array<int, 6> steps = {100, 110, 125, 150, 175, 200};

// Where a text keeps its 100% size in points.
constexpr auto baseSize = "textZoomBasePoints";
const auto sizeKey = QStringLiteral("text/size");

// Only widgets marked by followTextZoom, found at any depth under the window.
QList<QWidget*> followers(QWidget* window)
{
    QList<QWidget*> texts;
    for (QWidget* child : window->findChildren<QWidget*>())
        if (child->property(baseSize).isValid())
            texts.append(child);
    return texts;
}

} // namespace

void followTextZoom(QWidget* text)
{
    text->setProperty(baseSize, text->font().pointSizeF());
}

QString TextZoom::settingsFileBeside(const QString& historyFile)
{
    const QFileInfo history(historyFile);
    // "pro-progress.sqlite" loses its last suffix to give "pro-progress", then "-progress" to give
    // "pro", so the result is "pro-settings.ini" in the same folder.
    QString stem = history.completeBaseName();
    if (stem.endsWith(QLatin1String("-progress")))
        stem.chop(int(qstrlen("-progress")));
    return history.dir().filePath(stem + QStringLiteral("-settings.ini"));
}

void TextZoom::keepIn(const QString& settingsFile)
{
    // Each attached window calls this; the same file is not read again, so the current size
    // stands.
    if (settingsFile == m_settingsFile)
        return;
    m_settingsFile = settingsFile;
    const QSettings settings(m_settingsFile, QSettings::IniFormat);
    // A missing key gives 100; a stored 250 is clamped to 200, and a non-number reads as 0 and
    // becomes 100.
    const int kept = std::clamp(settings.value(sizeKey, smallest).toInt(), smallest, largest);
    if (kept != m_percent) {
        m_percent = kept;
        emit changed(m_percent);
    }
}

void TextZoom::setPercent(int percent)
{
    percent = std::clamp(percent, smallest, largest);
    // An unchanged size is neither written nor signalled.
    if (percent == m_percent)
        return;
    m_percent = percent;
    if (!m_settingsFile.isEmpty()) {
        // A size that cannot be kept is still used for this run; nothing to tell about it.
        QSettings settings(m_settingsFile, QSettings::IniFormat);
        settings.setValue(sizeKey, m_percent);
    }
    emit changed(m_percent);
}

bool TextZoom::enlarge()
{
    // The first step above the current size: 125 gives 150, and 130 (off the scale) also gives
    // 150; at 200 there is none.
    const auto next = std::upper_bound(steps.begin(), steps.end(), m_percent);
    if (next == steps.end())
        return false;
    setPercent(*next);
    return true;
}

bool TextZoom::shrink()
{
    // The step just below the first step not under the size: 150 gives 125, and 130 gives 125; at
    // 100 there is none.
    const auto at = std::lower_bound(steps.begin(), steps.end(), m_percent);
    if (at == steps.begin())
        return false;
    setPercent(*(at - 1));
    return true;
}

bool TextZoom::reset()
{
    if (m_percent == smallest)
        return false;
    setPercent(smallest);
    return true;
}

void TextZoom::apply(QWidget* window) const
{
    for (QWidget* text : followers(window)) {
        QFont font = text->font();
        // A 12-point base at 150% becomes 18 points; an equal size skips setFont.
        const qreal points = text->property(baseSize).toReal() * m_percent / 100.0;
        if (qFuzzyCompare(font.pointSizeF(), points))
            continue;
        font.setPointSizeF(points);
        text->setFont(font);
    }
}

void TextZoom::attach(QWidget* window, const std::function<void(const QString&)>& tell)
{
    // Without such texts nothing is connected and no key is made.
    if (followers(window).isEmpty())
        return;
    apply(window);
    // The window is the connection's context, so the connection ends with the window.
    connect(this, &TextZoom::changed, window, [this, window] { apply(window); });
    const auto said = [this, tell](bool moved) {
        QString text = QStringLiteral("Text size %1%").arg(m_percent);
        // A step that did not move means a limit was reached, for example "Text size 200%, the
        // largest".
        if (!moved)
            text += m_percent == largest ? QStringLiteral(", the largest") : QStringLiteral(", the smallest");
        tell(text);
    };
    // Ctrl+Plus is Ctrl+Shift+= on many keyboards, so the key with = and the keypad's plus
    // enlarge too.
    const QList<std::pair<QKeySequence, std::function<bool()>>> keys = {
        {QKeySequence::ZoomIn, [this] { return enlarge(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { return enlarge(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { return enlarge(); }},
        {QKeySequence::ZoomOut, [this] { return shrink(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { return shrink(); }},
    };
    // Where the standard zoom key is the same as one listed, the duplicate is skipped, since two
    // shortcuts on one key would fire neither.
    QList<QKeySequence> taken;
    for (const auto& entry : keys) {
        // Copied out of the pair: a lambda cannot capture a structured binding in every compiler.
        const QKeySequence& key = entry.first;
        const std::function<bool()> step = entry.second;
        if (taken.contains(key))
            continue;
        taken.append(key);
        auto* shortcut = new QShortcut(key, window);
        connect(shortcut, &QShortcut::activated, this, [step, said] { said(step()); });
    }
    auto* back = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), window);
    connect(back, &QShortcut::activated, this, [this, tell] {
        // The message is given even when the size was already 100%.
        reset();
        tell(QStringLiteral("Text size %1%").arg(m_percent));
    });
}

void attachTextZoom(AppContext& context, QWidget* window)
{
    context.textZoom.keepIn(TextZoom::settingsFileBeside(context.historyFile));
    context.textZoom.attach(window, [&context, window](const QString& text) {
        // The announcement goes to the focused widget when there is one, else to the window.
        QWidget* focus = window->focusWidget();
        context.services.announce(focus ? focus : window, text);
    });
}
