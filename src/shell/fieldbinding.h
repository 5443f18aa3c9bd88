#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>

class BoundView;

// Controls bound to fields of a view's current row: text boxes, labels and check boxes
// are refilled after every move, as bound controls are. Edits flow the other way only
// where a screen wires them (the exam screen's answer flags); the others are read-only.
class FieldBinding
{
public:
    void bind(QWidget* control, const QString& field);
    // Shows the current row; with no current row (empty view) the controls are cleared.
    void fill(const BoundView& view) const;
    // Shows values that are no row of a view (a run's question), each by its field's name.
    void fill(const std::function<QVariant(const QString& field)>& valueOf) const;
    void clear() const;
    // The bound fields the view does not have, in binding order.
    QStringList missingFields(const BoundView& view) const;

private:
    struct Entry {
        QPointer<QWidget> control;
        QString field;
    };
    QList<Entry> m_entries;
};
