/*
 * Builds the domain panel: a bold heading, a read-only table with one row per DomainResult, and
 * the weakest-domain sentence, stacked in a vertical layout with no margins. makeDomainPanel makes
 * the heading, asks makeDomainTable for the table and makes the heading the table's buddy. Each
 * share item carries two values, the whole percent as a number and its text, and ShareDelegate
 * paints the share column from both.
 */
#include "results/domainpanel.h"

#include "shell/accessibility.h"
#include "shell/widgets.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// The share right as a bar with its percentage on it: painted only, so the cell's text
// ("71%") is all a screen reader reads of it.
class ShareDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints in two passes. The first draws the ordinary item with its text removed, so selection
    // and focus look as in any other cell. The second draws a 0 to 100 progress bar over it. A
    // share item holding 71 in Qt::UserRole and "71%" as its text gives a bar 71 of 100 full, with
    // "71%" centred on it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // Without this the item pass would draw "71%", and the bar would then draw it a second
        // time on top.
        cell.text.clear();
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        // The cell's background and the focus frame, as any cell has them.
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
        QStyleOptionProgressBar bar;
        // Two pixels in on each side, so the focus frame from the item pass still shows around the
        // bar.
        bar.rect = option.rect.adjusted(2, 2, -2, -2);
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = index.data(Qt::UserRole).toInt();
        bar.text = index.data(Qt::DisplayRole).toString();
        bar.textVisible = true;
        bar.textAlignment = Qt::AlignCenter;
        // The cell's selected, focused and enabled state carries over to the bar, and the style is
        // told the bar is horizontal.
        bar.state = option.state | QStyle::State_Horizontal;
        bar.palette = option.palette;
        bar.fontMetrics = option.fontMetrics;
        style->drawControl(QStyle::CE_ProgressBar, &bar, painter, view);
    }
};

// Each cell is enabled and selectable but not editable, so the arrow keys and a screen reader
// reach it while no editor opens. Text is centred vertically whatever its horizontal alignment.
QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

QTableWidget* makeDomainTable(const QList<DomainResult>& results, const QString& heading)
{
    // One row per result, in the list's order. An empty list gives a table with its headers and no
    // rows.
    auto* table = new QTableWidget(int(results.size()), DomainColumnCount);
    table->setObjectName(QStringLiteral("tblDomains"));
    table->setHorizontalHeaderLabels({QStringLiteral("Domain"), QStringLiteral("Right"), QStringLiteral("Share")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectItems);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table instead of stepping through its cells; inside the table the arrow keys
    // move from cell to cell.
    table->setTabKeyNavigation(false);
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->verticalHeader()->setVisible(false);
    table->setItemDelegateForColumn(DomainPercentColumn, new ShareDelegate(table));
    for (int i = 0; i < results.size(); ++i) {
        const DomainResult& r = results.at(i);
        table->setItem(i, DomainNameColumn, cell(r.name, Qt::AlignLeft));
        table->setItem(i, DomainRightColumn,
                       cell(QStringLiteral("%1 of %2").arg(r.right).arg(r.asked), Qt::AlignRight));
        // The share is kept twice: as text for reading and copying, and as a number in
        // Qt::UserRole from which the delegate draws the bar.
        QTableWidgetItem* share = cell(QStringLiteral("%1%").arg(r.percent()), Qt::AlignCenter);
        share->setData(Qt::UserRole, r.percent());
        table->setItem(i, DomainPercentColumn, share);
    }
    // Columns are first sized to their text. The last column then stretches to the table's width,
    // and the share column is held at 160 pixels or more so the bar stays readable.
    table->resizeColumnsToContents();
    QHeaderView* columns = table->horizontalHeader();
    columns->setStretchLastSection(true);
    columns->resizeSection(DomainPercentColumn, qMax(columns->sectionSize(DomainPercentColumn), 160));
    // Every row in view: the table is part of the page, never a window of its own to scroll.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is the header, plus both frame edges, plus every row, so all rows show with the
    // scroll bars off. For example, a 24-pixel header, a 1-pixel frame and three 30-pixel rows
    // give 24 + 2 + 90 = 116.
    int height = columns->height() + 2 * table->frameWidth();
    for (int i = 0; i < results.size(); ++i)
        height += table->rowHeight(i);
    table->setFixedHeight(height);
    // Makes the first domain name the current cell, so tabbing into the table lands on a cell.
    table->setCurrentCell(0, DomainNameColumn);
    // The heading and a count such as "4 domains" are passed to describe for the table.
    describe(table, heading, QStringLiteral("%1 domains").arg(results.size()));
    return table;
}

} // namespace

QString weakestDomainSentence(const QList<DomainResult>& results)
{
    // weakestDomain returns -1 both when every named domain is all right and when there is no
    // named domain at all. So an empty list, or one holding only the no-domain row, also reads
    // "Every domain answered right."
    const int weakest = weakestDomain(results);
    if (weakest < 0)
        return QStringLiteral("Every domain answered right.");
    const DomainResult& r = results.at(weakest);
    return QStringLiteral("Weakest domain: %1, %2 of %3 right (%4%).")
        .arg(r.name)
        .arg(r.right)
        .arg(r.asked)
        .arg(r.percent());
}

QWidget* makeDomainPanel(const QList<DomainResult>& results, const QString& heading)
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("domainPanel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* title = makeLabel(QStringLiteral("lblDomainHeading"), heading);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    QTableWidget* table = makeDomainTable(results, heading);
    // The heading's buddy is the table, so a shortcut in the heading's text moves focus to the
    // table.
    title->setBuddy(table);
    layout->addWidget(table);
    QLabel* weakest = makeLabel(QStringLiteral("lblWeakestDomain"), weakestDomainSentence(results));
    // Wrapping lets a long domain name break across lines instead of widening the panel.
    weakest->setWordWrap(true);
    makeReadableByTab(weakest);
    layout->addWidget(weakest);
    return panel;
}
