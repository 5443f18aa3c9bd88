/*
 * Keeps a list of control and field pairs and pushes values into the controls: from a view's
 * current row, from any lookup by field name, or empty values to clear them. missingFields checks
 * the same pairs against a view.
 */
#include "shell/fieldbinding.h"

#include "shell/widgets.h"
#include "store/boundview.h"

void FieldBinding::bind(QWidget* control, const QString& field)
{
    m_entries.append({control, field});
}

void FieldBinding::fill(const BoundView& view) const
{
    // A view with no current row has nothing to read, so the controls are emptied rather than left
    // showing the previous row.
    if (!view.hasCurrentRow()) {
        clear();
        return;
    }
    for (const Entry& entry : m_entries) {
        // Controls are held by QPointer, so one deleted since binding reads as null and is
        // skipped.
        if (entry.control)
            showValue(entry.control, view.field(entry.field));
    }
}

void FieldBinding::fill(const std::function<QVariant(const QString& field)>& valueOf) const
{
    for (const Entry& entry : m_entries) {
        if (entry.control)
            showValue(entry.control, valueOf(entry.field));
    }
}

void FieldBinding::clear() const
{
    for (const Entry& entry : m_entries) {
        if (entry.control)
            showValue(entry.control, QVariant());
    }
}

QStringList FieldBinding::missingFields(const BoundView& view) const
{
    QStringList missing;
    for (const Entry& entry : m_entries)
        if (!view.hasField(entry.field))
            missing << entry.field;
    return missing;
}
