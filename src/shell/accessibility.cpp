#include "shell/accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QTextLayout>
#include <QTimer>
#include <QtMath>

namespace
{

// Kept on the widgets themselves, so an interface made at any time finds them.
constexpr char valueCaption[] = "zenqValueCaption";
constexpr char displayOnly[] = "zenqDisplayOnly";
constexpr char windowKind[] = "zenqWindowKind"; // "frame" or "dialog"
constexpr char notificationName[] = "zenqNotification";
constexpr char notificationText[] = "zenqNotificationText";
constexpr char windowOpening[] = "zenqWindowOpening"; // shown and not yet in front since
constexpr char textShowOnly[] = "zenqTextShowOnly";
constexpr char textWholeFirst[] = "zenqTextWholeFirst"; // a question box
constexpr char textUntouched[] = "zenqTextUntouched";   // no caret move since it was filled

// The name carries the caption for a reader that meets the label alone; the text is only
// what the label shows. A reader that reads the screen line by line (Orca's flat review)
// takes an object's text where it has one and its name otherwise: without a text of its
// own, the value was read with its caption right after the caption's own label ("Pass
// Score: Pass score: 700/1000").
class ValueLabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit ValueLabelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        const QLabel* shown = label();
        if (kind == QAccessible::Value)
            return shown->text();
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        const QString caption = shown->property(valueCaption).toString();
        return shown->text().isEmpty() ? caption : caption + QStringLiteral(": ") + shown->text();
    }

    // The text on view: read-only, no selection, no caret.
    QString text(int startOffset, int endOffset) const override
    {
        const QString shown = label()->text();
        const qsizetype start = qBound(qsizetype(0), qsizetype(startOffset), shown.size());
        const qsizetype end = endOffset < 0 ? shown.size() : qBound(start, qsizetype(endOffset), shown.size());
        return shown.mid(start, end - start);
    }
    int characterCount() const override { return int(label()->text().size()); }
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

    // Where a character stands on the screen: a reader keeps only the text that it finds
    // inside the window.
    QRect characterRect(int offset) const override
    {
        const QLabel* shown = label();
        if (offset < 0 || offset >= shown->text().size())
            return QRect();
        QTextLayout layout(shown->text(), shown->font());
        const QRect area = layOut(layout);
        const QTextLine line = layout.lineForTextPosition(offset);
        const qreal left = line.cursorToX(offset);
        const QRectF character(left, line.y(), line.cursorToX(offset + 1) - left, line.height());
        const QRect inLabel = character.translated(area.topLeft()).toAlignedRect();
        return QRect(shown->mapToGlobal(inLabel.topLeft()), inLabel.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        for (int offset = 0; offset < characterCount(); ++offset)
            if (characterRect(offset).contains(point))
                return offset;
        return -1;
    }

private:
    QLabel* label() const { return static_cast<QLabel*>(widget()); }
    // Lays the text out as the label shows it, wrapped where the label wraps, and returns
    // the area its lines take inside the label.
    QRect layOut(QTextLayout& layout) const
    {
        const QLabel* shown = label();
        const int margin = shown->margin();
        const QRect area = shown->contentsRect().adjusted(margin, margin, -margin, -margin);
        QTextOption option(shown->alignment() & Qt::AlignHorizontal_Mask);
        option.setWrapMode(shown->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(area.width());
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        const QSize size(area.width(), qCeil(height));
        return QStyle::alignedRect(shown->layoutDirection(), shown->alignment() & Qt::AlignVertical_Mask, size, area);
    }
};

class DisplayOnlyAccessible : public QAccessibleWidget
{
public:
    explicit DisplayOnlyAccessible(QAbstractButton* box)
        : QAccessibleWidget(box, qobject_cast<QRadioButton*>(box) ? QAccessible::RadioButton : QAccessible::CheckBox)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = static_cast<QAbstractButton*>(widget())->isChecked();
        state.readOnly = true;
        state.focusable = false;
        return state;
    }
    // No toggle, no press: the box shows the store's flag and nothing else may change it.
    QStringList actionNames() const override { return {}; }
    void doAction(const QString&) override {}
};

// The message a window announces: read out as it appears, without taking the focus.
class NotificationAccessible : public QAccessibleWidget
{
public:
    explicit NotificationAccessible(QWidget* notice) : QAccessibleWidget(notice, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return widget()->property(notificationText).toString();
        return QAccessibleWidget::text(kind);
    }
};

class ScreenWindowAccessible : public QAccessibleWidget
{
public:
    explicit ScreenWindowAccessible(QWidget* window)
        : QAccessibleWidget(window, window->property(windowKind).toString() == QLatin1String("dialog")
                                        ? QAccessible::Dialog
                                        : QAccessible::Window)
    {
    }
};

// A text box that only shows (a question, a choice, an explanation, a help text): readable,
// selectable and walked by caret, but it offers a screen reader nothing that writes (Qt's
// own interface lets a reader insert text even into a read-only box).
//
// A question box reads its whole text as its first line until the candidate moves in it:
// a reader speaks only the line at the caret when the focus arrives, so a question that
// took two lines on the screen was cut at the end of the first. Once the caret moves, lines
// are the lines on the screen again, so the candidate can step through a long listing.
class ShowOnlyTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit ShowOnlyTextAccessible(QPlainTextEdit* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.editable = false;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return box()->toPlainText();
        return QAccessibleWidget::text(kind);
    }

    QString text(int startOffset, int endOffset) const override
    {
        const QString shown = box()->toPlainText();
        const qsizetype start = qBound(qsizetype(0), qsizetype(startOffset), shown.size());
        const qsizetype end = endOffset < 0 ? shown.size() : qBound(start, qsizetype(endOffset), shown.size());
        return shown.mid(start, end - start);
    }
    int characterCount() const override { return int(box()->toPlainText().size()); }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        const QTextCursor cursor = box()->textCursor();
        if (selectionIndex != 0 || !cursor.hasSelection()) {
            *startOffset = *endOffset = 0;
            return;
        }
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
    int selectionCount() const override { return box()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override
    {
        QTextCursor cursor = box()->textCursor();
        cursor.clearSelection();
        box()->setTextCursor(cursor);
    }
    void setSelection(int, int startOffset, int endOffset) override
    {
        QTextCursor cursor = box()->textCursor();
        cursor.setPosition(clamped(startOffset));
        cursor.setPosition(clamped(endOffset), QTextCursor::KeepAnchor);
        box()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return box()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        QTextCursor cursor = box()->textCursor();
        cursor.setPosition(clamped(position));
        box()->setTextCursor(cursor);
    }
    void scrollToSubstring(int startIndex, int) override
    {
        setCursorPosition(startIndex);
        box()->ensureCursorVisible();
    }
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset >= characterCount())
            return QRect();
        QTextCursor cursor(box()->document());
        cursor.setPosition(offset);
        QRect rect = box()->cursorRect(cursor);
        cursor.setPosition(offset + 1);
        const QRect next = box()->cursorRect(cursor);
        rect.setWidth(next.top() == rect.top() ? qMax(1, next.left() - rect.left())
                                               : box()->fontMetrics().averageCharWidth());
        return QRect(box()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint inside = box()->viewport()->mapFromGlobal(point);
        if (!box()->viewport()->rect().contains(inside))
            return -1;
        return box()->cursorForPosition(inside).position();
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override
    {
        if (boundaryType != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
        QString shown = box()->toPlainText();
        if (box()->property(textWholeFirst).toBool() && box()->property(textUntouched).toBool()) {
            *startOffset = 0;
            *endOffset = int(shown.size());
            return shown;
        }
        // The line as the screen shows it, the line break after it included.
        QTextCursor cursor(box()->document());
        cursor.setPosition(clamped(offset));
        cursor.movePosition(QTextCursor::StartOfLine);
        *startOffset = cursor.position();
        cursor.movePosition(QTextCursor::EndOfLine);
        if (cursor.position() < shown.size())
            cursor.movePosition(QTextCursor::NextCharacter);
        *endOffset = cursor.position();
        return shown.mid(*startOffset, *endOffset - *startOffset);
    }

private:
    QPlainTextEdit* box() const { return static_cast<QPlainTextEdit*>(widget()); }
    int clamped(int offset) const { return qBound(0, offset, characterCount()); }
};

// A question box is untouched from the moment its text is replaced until its caret first
// leaves the start (by key, mouse or a reader).
void watchTouch(QPlainTextEdit* box)
{
    box->setProperty(textUntouched, true);
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] { box->setProperty(textUntouched, true); });
    QObject::connect(box, &QPlainTextEdit::cursorPositionChanged, box, [box] {
        if (box->textCursor().position() != 0 || box->textCursor().hasSelection())
            box->setProperty(textUntouched, false);
    });
}

QAccessibleInterface* screenFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("QLabel") && widget->property(valueCaption).isValid())
        return new ValueLabelAccessible(static_cast<QLabel*>(widget));
    if (className == QLatin1String("QPlainTextEdit") && widget->property(textShowOnly).toBool())
        return new ShowOnlyTextAccessible(static_cast<QPlainTextEdit*>(widget));
    if (className == QLatin1String("QWidget") && widget->objectName() == QLatin1String(notificationName))
        return new NotificationAccessible(widget);
    if ((className == QLatin1String("QCheckBox") || className == QLatin1String("QRadioButton")) &&
        widget->property(displayOnly).toBool())
        return new DisplayOnlyAccessible(static_cast<QAbstractButton*>(widget));
    // A plain widget made a window by a screen reads as a mere filler without this.
    if (className == QLatin1String("QWidget") && widget->property(windowKind).isValid())
        return new ScreenWindowAccessible(widget);
    return nullptr;
}

void installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(screenFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// An interface made before the widget was marked would be kept for its whole life; the
// next question makes a new one that sees the mark.
void forgetInterface(QWidget* widget)
{
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
}

class RefuseInput : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

// Puts a window's notification away as the window goes: shown again with the window, an old
// message would be said again.
class NotificationKeeper : public QObject
{
public:
    NotificationKeeper(QWidget* window, QWidget* notice) : QObject(notice), m_notice(notice)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            m_notice->hide();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_notice;
};

// Tells whether a window is opening: shown, and not yet in front since.
class OpeningWatch : public QObject
{
public:
    // Found again by its name: without a meta-object of its own, findChild<OpeningWatch*>
    // would take any child object (the window's layout) for one.
    static QString name() { return QStringLiteral("zenq-opening-watch"); }

    explicit OpeningWatch(QWidget* window) : QObject(window)
    {
        setObjectName(name());
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            watched->setProperty(windowOpening, true);
        else if (event->type() == QEvent::WindowActivate)
            watched->setProperty(windowOpening, false);
        return QObject::eventFilter(watched, event);
    }
};

// Says the message from `window` at once.
void sayFrom(QWidget* window, const QString& message)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(window, message);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
#else
    QWidget* notice = windowNotification(window);
    if (!notice) {
        installFactory();
        // Paints nothing: the screen shows what the message says in its own place.
        notice = new QWidget(window);
        notice->setObjectName(QLatin1String(notificationName));
        notice->setFocusPolicy(Qt::NoFocus);
        notice->setAttribute(Qt::WA_TransparentForMouseEvents);
        notice->setGeometry(0, 0, 1, 1);
        new NotificationKeeper(window, notice);
    }
    // Appearing is what is spoken, so each message appears anew.
    notice->hide();
    notice->setProperty(notificationText, message);
    notice->show();
#endif
}

// Holds messages for a window that is not active yet and says them once it is, after the
// window's own opening has been told.
class SayWhenActive : public QObject
{
public:
    SayWhenActive(QWidget* window, const QString& message) : QObject(window), m_window(window), m_message(message)
    {
        window->installEventFilter(this);
    }
    void add(const QString& message) { m_message += QLatin1Char(' ') + message; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::WindowActivate) {
            m_window->removeEventFilter(this);
            QTimer::singleShot(0, m_window, [window = m_window, message = m_message] {
                if (window)
                    sayFrom(window, message);
            });
            // Gone at once, so a message after this one is said on its own.
            setParent(nullptr);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_window;
    QString m_message;
};

} // namespace

void nameWithValue(QLabel* label, const QString& caption)
{
    installFactory();
    label->setProperty(valueCaption, caption);
    // A name of its own keeps QLabel from telling every change of its text.
    label->setAccessibleName(caption);
    forgetInterface(label);
}

void makeDisplayOnly(QAbstractButton* box)
{
    installFactory();
    box->setProperty(displayOnly, true);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
    box->installEventFilter(new RefuseInput(box));
    if (qobject_cast<QCheckBox*>(box)) {
        // Whatever still reaches a check box (a click() from anywhere) is undone at once.
        // Option buttons are left alone: their group turns one off as it turns another on.
        QObject::connect(box, &QAbstractButton::toggled, box, [box](bool on) {
            const QSignalBlocker block(box);
            box->setChecked(!on);
        });
    }
    forgetInterface(box);
}

void announceAsWindow(QWidget* window, bool dialog)
{
    installFactory();
    window->setProperty(windowKind, dialog ? QStringLiteral("dialog") : QStringLiteral("frame"));
    if (!window->findChild<QObject*>(OpeningWatch::name(), Qt::FindDirectChildrenOnly)) {
        new OpeningWatch(window);
        window->setProperty(windowOpening, window->isVisible() && !window->isActiveWindow());
    }
    forgetInterface(window);
}

QWidget* windowNotification(QWidget* window)
{
    return window ? window->findChild<QWidget*>(QLatin1String(notificationName), Qt::FindDirectChildrenOnly) : nullptr;
}

void announceToScreenReader(QWidget* source, const QString& message)
{
    if (!source || message.isEmpty())
        return;
    // A hidden window cannot speak (the exam behind the show-answer screen), nor is one
    // heard that stays in view behind another (the exam beneath the Demo's exhibit): the
    // window in front says it, at once, since a warning held back is a warning too late.
    QWidget* window = source->window();
    QWidget* front = QApplication::activeWindow();
    if (front && !front->isVisible())
        front = nullptr; // a box just closed: its window speaks once it is in front again
    if (front && (!window->isVisible() || !window->property(windowOpening).toBool()))
        window = front;
    if (window->isActiveWindow()) {
        sayFrom(window, message);
        return;
    }
    for (QObject* child : window->children()) {
        if (auto* pending = dynamic_cast<SayWhenActive*>(child)) {
            pending->add(message);
            return;
        }
    }
    new SayWhenActive(window, message);
}

void makeShowOnly(QPlainTextEdit* box)
{
    installFactory();
    box->setReadOnly(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setProperty(textShowOnly, true);
    forgetInterface(box);
}

void makeReadableByTab(QLabel* label)
{
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setFocusPolicy(Qt::StrongFocus);
}

void makeQuestionBox(QPlainTextEdit* box)
{
    makeShowOnly(box);
    if (!box->property(textWholeFirst).toBool()) {
        box->setProperty(textWholeFirst, true);
        watchTouch(box);
    }
}

QString readOut(const QPlainTextEdit* box)
{
    if (!box)
        return QString();
    const QString text = box->toPlainText().simplified();
    return text.isEmpty() ? box->accessibleName() : box->accessibleName() + QStringLiteral(". ") + text;
}

QuestionMove::QuestionMove(QPlainTextEdit* box) : m_box(box), m_focusStayed(box && box->hasFocus())
{
    if (box)
        box->setFocus();
}

QString QuestionMove::pendingAnnouncement() const
{
    return m_focusStayed ? readOut(m_box) : QString();
}
