#include "shell/accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QRadioButton>

namespace
{

// Kept on the widgets themselves, so an interface made at any time finds them.
constexpr char valueCaption[] = "zenqValueCaption";
constexpr char displayOnly[] = "zenqDisplayOnly";
constexpr char windowKind[] = "zenqWindowKind"; // "frame" or "dialog"
constexpr char announcement[] = "zenqAnnouncement";
constexpr char announcedValue[] = "zenqAnnouncedValue";

class ValueLabelAccessible : public QAccessibleWidget
{
public:
    explicit ValueLabelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        const QLabel* shown = label();
        if (kind == QAccessible::Value)
            return shown->text();
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        const QString caption = shown->property(valueCaption).toString();
        QString name = shown->text().isEmpty() ? caption : caption + QStringLiteral(": ") + shown->text();
        const QString message = shown->property(announcement).toString();
        if (!message.isEmpty() && shown->property(announcedValue).toString() == shown->text())
            name = message + QStringLiteral(". ") + name;
        return name;
    }

private:
    QLabel* label() const { return static_cast<QLabel*>(widget()); }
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

QAccessibleInterface* screenFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("QLabel") && widget->property(valueCaption).isValid())
        return new ValueLabelAccessible(static_cast<QLabel*>(widget));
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
    forgetInterface(window);
}

void announceToScreenReader(QWidget* source, const QString& message)
{
    if (!source)
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(source, message);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
#else
    if (source->property(valueCaption).isValid()) {
        source->setProperty(announcement, message);
        source->setProperty(announcedValue, static_cast<QLabel*>(source)->text());
        QAccessibleEvent event(source, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    } else {
        // Setting the description tells the change itself.
        source->setAccessibleDescription(message);
    }
#endif
}
