#pragma once

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

// Hears what a screen reader is sent: every accessibility event, in order, with what the
// object it names said at that moment. While one lives it takes Qt's place as the receiver
// of the events, so a test proves the event a reader needs is sent, with the right text.
class AccessibilitySpy
{
public:
    struct Heard {
        QAccessible::Event type;
        QString object; // the object name of the control the event is about
        QAccessible::Role role;
        QString name;
        QString value;   // the text a text box held as the event was sent
        QString message; // of an announcement
    };

    AccessibilitySpy()
    {
        instance() = this;
        m_previous = QAccessible::installUpdateHandler(&AccessibilitySpy::receive);
        // Widgets tell only a reader that listens; on a platform without one the spy is it.
        m_wasActive = listen(true);
    }
    ~AccessibilitySpy()
    {
        listen(m_wasActive);
        QAccessible::installUpdateHandler(m_previous);
        instance() = nullptr;
    }
    AccessibilitySpy(const AccessibilitySpy&) = delete;
    AccessibilitySpy& operator=(const AccessibilitySpy&) = delete;

    QList<Heard> heard;
    void clear() { heard.clear(); }

    // The messages a screen reader speaks without a move of the focus: announcement events
    // where Qt has them, and elsewhere a notification appearing with the message as its name.
    QStringList announcements() const
    {
        QStringList said;
        for (const Heard& h : heard) {
            if (!h.message.isEmpty())
                said << h.message;
            else if (h.type == QAccessible::ObjectShow && h.role == QAccessible::Notification)
                said << h.name;
        }
        return said;
    }
    // The place in `heard` of the first event of `type` about `object` from `from` on; -1 if none.
    qsizetype indexOf(QAccessible::Event type, const QString& object, qsizetype from = 0) const
    {
        for (qsizetype i = from; i < heard.size(); ++i)
            if (heard[i].type == type && heard[i].object == object)
                return i;
        return -1;
    }

private:
    // Marks a reader as listening, or not; returns whether one was before.
    static bool listen(bool on);
    static AccessibilitySpy*& instance()
    {
        static AccessibilitySpy* spy = nullptr;
        return spy;
    }
    static void receive(QAccessibleEvent* event)
    {
        AccessibilitySpy* spy = instance();
        if (!spy)
            return;
        Heard h{event->type(), QString(), QAccessible::NoRole, QString(), QString(), QString()};
        if (QObject* object = event->object())
            h.object = object->objectName();
        if (QAccessibleInterface* face = event->accessibleInterface()) {
            h.role = face->role();
            h.name = face->text(QAccessible::Name);
            h.value = face->text(QAccessible::Value);
        }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        if (event->type() == QAccessible::Announcement)
            h.message = static_cast<QAccessibleAnnouncementEvent*>(event)->message();
#endif
        spy->heard.append(h);
    }

    QAccessible::UpdateHandler m_previous = nullptr;
    bool m_wasActive = false;
};
