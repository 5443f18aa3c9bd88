#include "results/domainpanel.h"

#include "shell/widgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace
{

QString rightOfAsked(const DomainResult& r)
{
    return QStringLiteral("%1/%2").arg(r.right).arg(r.asked);
}

} // namespace

QString weakestDomainSentence(const QList<DomainResult>& results)
{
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

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    for (int i = 0; i < results.size(); ++i) {
        const DomainResult& r = results.at(i);
        const QString spoken =
            QStringLiteral("%1: %2 of %3 right, %4%").arg(r.name).arg(r.right).arg(r.asked).arg(r.percent());
        QLabel* name = makeLabel(QStringLiteral("lblDomain%1").arg(i), r.name);
        name->setTextFormat(Qt::PlainText);
        name->setAccessibleName(spoken);
        QLabel* score = makeLabel(QStringLiteral("lblDomainScore%1").arg(i), rightOfAsked(r));
        QLabel* percent =
            makeLabel(QStringLiteral("lblDomainPercent%1").arg(i), QStringLiteral("%1%").arg(r.percent()));
        score->setAccessibleName(spoken);
        percent->setAccessibleName(spoken);
        score->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* bar = new QProgressBar;
        bar->setObjectName(QStringLiteral("barDomain%1").arg(i));
        bar->setRange(0, 100);
        bar->setValue(r.percent());
        bar->setTextVisible(false);
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setAccessibleName(spoken);
        grid->addWidget(name, i, 0);
        grid->addWidget(score, i, 1);
        grid->addWidget(percent, i, 2);
        grid->addWidget(bar, i, 3);
    }
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);
    QLabel* weakest = makeLabel(QStringLiteral("lblWeakestDomain"), weakestDomainSentence(results));
    weakest->setTextFormat(Qt::PlainText);
    weakest->setWordWrap(true);
    weakest->setAccessibleName(weakest->text());
    layout->addWidget(weakest);
    return panel;
}
