#include "exam/palettescreen.h"

#include "exam/clock.h"
#include "exam/examflow.h"
#include "shell/accessibility.h"
#include "shell/appcontext.h"
#include "shell/handles.h"
#include "shell/screens.h"
#include "shell/textzoom.h"
#include "shell/widgets.h"
#include "shell/windowservices.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// Ten to a row: the number of a cell tells its place at a glance (question 37: row 4, column 7).
constexpr int columns = 10;

// Every state has a sign as well as a colour, so no candidate depends on telling colours
// apart; the current question also has a heavy frame.
const QString cellStyle =
    QStringLiteral("QToolButton[answered=\"true\"] { background-color: #d7ecd7; }"
                   "QToolButton[flagged=\"true\"] { background-color: #fbe3b0; }"
                   "QToolButton[current=\"true\"] { border: 3px solid #000000; font-weight: bold; }");

} // namespace

PaletteScreen::PaletteScreen(AppContext& context) : Screen(context, Handles::palette) {}

QWidget* PaletteScreen::build()
{
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setWindowTitle(QStringLiteral("Question Palette"));
    window->setStyleSheet(cellStyle);
    auto* layout = new QVBoxLayout(window);

    auto* top = new QHBoxLayout;
    m_counts = makeLabel(QStringLiteral("lblCounts"), QString());
    makeReadableByTab(m_counts);
    followTextZoom(m_counts);
    top->addWidget(m_counts);
    top->addStretch(1);
    top->addWidget(makeLabel(QStringLiteral("Label1"), QStringLiteral("Time Left:")));
    m_clock = makeLabel(QStringLiteral("lblClock"), QString());
    nameWithValue(m_clock, QStringLiteral("Time left"));
    m_clock->setAccessibleDescription(QStringLiteral("Hours, minutes and seconds left in this exam"));
    top->addWidget(m_clock);
    layout->addLayout(top);

    auto* filters = new QGroupBox(QStringLiteral("Show"));
    filters->setObjectName(QStringLiteral("fraFilter"));
    auto* filterRow = new QHBoxLayout(filters);
    auto* group = new QButtonGroup(filters);
    m_filters.clear();
    const std::pair<const char*, const char*> names[] = {
        {"optAll", "&All"}, {"optUnanswered", "&Unanswered"}, {"optFlagged", "&Flagged"}};
    for (const auto& [name, caption] : names) {
        QRadioButton* option = makeOption(QLatin1String(name));
        option->setText(QLatin1String(caption));
        group->addButton(option, int(m_filters.size()));
        filterRow->addWidget(option);
        m_filters.append(option);
    }
    filterRow->addStretch(1);
    m_filters.at(int(m_filter))->setChecked(true);
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            setFilter(ExamRun::Filter(id));
    });
    layout->addWidget(filters);

    layout->addWidget(makeLabel(QStringLiteral("lblLegend"),
                                QStringLiteral("\u2713 answered    \u2691 flagged for review    ! answer shown    "
                                               "framed: the question you left")));

    auto* cells = new QWidget;
    cells->setObjectName(QStringLiteral("fraCells"));
    m_grid = new QGridLayout(cells);
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // An exam's questions fit on one screen at any text size: no scrolling hides a cell.
    layout->addWidget(cells, 1);
    m_none = makeLabel(QStringLiteral("lblNone"), QStringLiteral("No question to show."));
    makeReadableByTab(m_none);
    m_none->setVisible(false);
    layout->addWidget(m_none);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    addCommands(bottom, this,
                {
                    {QStringLiteral("cmdReturn"), QStringLiteral("&Return"), [this] { returnToExam(); },
                     QStringLiteral("Back to the question you left")},
                    {QStringLiteral("cmdEndExam"), QStringLiteral("&End Exam"), [this] { endExam(); },
                     QStringLiteral("Ends the exam and shows your score")},
                });
    layout->addLayout(bottom);

    auto* timeKey = new QShortcut(clockKey(), window);
    connect(timeKey, &QShortcut::activated, this, [this] {
        if (m_run)
            m_context.services.announce(m_clock, QStringLiteral("Time left: ") + FormatClock(m_run->secondsLeft()));
    });
    window->setAccessibleDescription(QStringLiteral("Arrow keys move between the questions; Enter goes to one. "
                                                    "Press %1 to hear the time left")
                                         .arg(clockKey().toString(QKeySequence::PortableText)));
    return window;
}

void PaletteScreen::load()
{
    m_run = ExamFlow::run(m_context);
    if (!m_run || !m_run->isRunning() || !m_run->hasQuestion()) {
        giveUp(QStringLiteral("There is no exam in progress."));
        return;
    }
    ExamRun* run = m_run;
    m_cells.clear();
    for (int i = 0; i < run->count(); ++i) {
        // A tool button: as narrow as its number and signs, where a push button would take a
        // command's width and crowd the row.
        auto* cell = new QToolButton(m_grid->parentWidget());
        cell->setObjectName(QStringLiteral("cell%1").arg(i + 1));
        cell->setToolButtonStyle(Qt::ToolButtonTextOnly);
        cell->setFocusPolicy(Qt::StrongFocus);
        cell->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        cell->installEventFilter(this);
        followTextZoom(cell);
        connect(cell, &QToolButton::clicked, this, [this, i] { goTo(i); });
        m_cells.append(cell);
    }
    showCells();
    showCounts();
    layOutCells();
    // The cells are made after the window took its zoom keys: they take the size now.
    m_context.textZoom.apply(window());
    m_clock->setText(FormatClock(run->secondsLeft()));

    connect(run, &ExamRun::timeChanged, this, [this](const QString& text) {
        if (m_clock)
            m_clock->setText(text);
    });
    connect(run, &ExamRun::questionChanged, this, [this] {
        if (std::exchange(m_jumping, false))
            returnToExam();
    });
    connect(run, &ExamRun::failed, this, [this] { m_jumping = false; });
    // The exam ended behind the palette (the time ran out, or its own End Exam): the exam
    // screen has handed over to the score sheet, and this goes with the exam.
    connect(run, &ExamRun::ended, this, [this] {
        if (isLoaded())
            unload();
    });
    // The candidate starts where they left off.
    m_cells.at(run->position())->setFocus();
}

void PaletteScreen::unloading()
{
    if (m_run)
        disconnect(m_run, nullptr, this, nullptr);
    m_run = nullptr;
    m_jumping = false;
    m_cells.clear();
    m_shown.clear();
}

QString PaletteScreen::cellName(int index) const
{
    if (!m_run || index < 0 || index >= m_run->count())
        return {};
    QStringList state{m_run->isAnswered(index) ? QStringLiteral("answered") : QStringLiteral("unanswered")};
    if (m_run->isFlagged(index))
        state << QStringLiteral("flagged");
    if (m_run->wasRevealed(index))
        state << QStringLiteral("answer shown");
    if (index == m_run->position())
        state << QStringLiteral("the question you left");
    return QStringLiteral("Question %1: %2").arg(index + 1).arg(state.join(QStringLiteral(", ")));
}

QString PaletteScreen::countsText() const
{
    if (!m_run)
        return {};
    const int answered = m_run->answeredCount();
    return QStringLiteral("Answered %1 of %2 \u00b7 Unanswered %3 \u00b7 Flagged %4")
        .arg(answered)
        .arg(m_run->count())
        .arg(m_run->count() - answered)
        .arg(m_run->flaggedCount());
}

void PaletteScreen::showCells()
{
    for (int i = 0; i < m_cells.size(); ++i) {
        QToolButton* cell = m_cells.at(i);
        const bool answered = m_run->isAnswered(i);
        const bool flagged = m_run->isFlagged(i);
        // The number above its signs: ten cells to a row stay narrow at any text size, and
        // every cell has the same two lines.
        QStringList signs;
        if (answered)
            signs << QStringLiteral("\u2713");
        if (flagged)
            signs << QStringLiteral("\u2691");
        if (m_run->wasRevealed(i))
            signs << QStringLiteral("!");
        cell->setText(QString::number(i + 1) + QLatin1Char('\n') +
                      (signs.isEmpty() ? QStringLiteral(" ") : signs.join(QLatin1Char(' '))));
        cell->setAccessibleName(cellName(i));
        cell->setProperty("answered", answered);
        cell->setProperty("flagged", flagged);
        cell->setProperty("current", i == m_run->position());
        cell->style()->unpolish(cell);
        cell->style()->polish(cell);
    }
}

void PaletteScreen::showCounts()
{
    m_counts->setText(countsText());
    m_counts->setAccessibleName(m_counts->text());
}

void PaletteScreen::layOutCells()
{
    if (!m_grid || !m_run)
        return;
    for (QToolButton* cell : std::as_const(m_cells)) {
        m_grid->removeWidget(cell);
        cell->setVisible(false);
    }
    m_shown = m_run->questionsShown(m_filter);
    for (int n = 0; n < m_shown.size(); ++n) {
        QToolButton* cell = m_cells.at(m_shown.at(n));
        m_grid->addWidget(cell, n / columns, n % columns);
        cell->setVisible(true);
    }
    // Tab goes as the screen reads: the filters, the cells in the order shown (the arrows go
    // by rows too), then the commands.
    QWidget* previous = m_filters.last();
    for (const int shown : std::as_const(m_shown)) {
        QWidget::setTabOrder(previous, m_cells.at(shown));
        previous = m_cells.at(shown);
    }
    for (const char* name : {"lblNone", "cmdReturn", "cmdEndExam"}) {
        if (auto* next = window()->findChild<QWidget*>(QLatin1String(name))) {
            QWidget::setTabOrder(previous, next);
            previous = next;
        }
    }
    m_none->setVisible(m_shown.isEmpty());
}

void PaletteScreen::setFilter(ExamRun::Filter filter)
{
    m_filter = filter;
    if (!isLoaded())
        return;
    if (QRadioButton* option = m_filters.value(int(filter)); option && !option->isChecked())
        option->setChecked(true);
    layOutCells();
}

bool PaletteScreen::eventFilter(QObject* watched, QEvent* event)
{
    auto* cell = qobject_cast<QToolButton*>(watched);
    if (event->type() != QEvent::KeyPress || !cell || !m_cells.contains(cell))
        return Screen::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Left:
        moveFocus(cell, -1);
        return true;
    case Qt::Key_Right:
        moveFocus(cell, 1);
        return true;
    case Qt::Key_Up:
        moveFocus(cell, -columns);
        return true;
    case Qt::Key_Down:
        moveFocus(cell, columns);
        return true;
    case Qt::Key_Home:
        moveFocus(cell, -int(m_shown.size()));
        return true;
    case Qt::Key_End:
        moveFocus(cell, int(m_shown.size()));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        cell->click();
        return true;
    default:
        return false;
    }
}

void PaletteScreen::moveFocus(QToolButton* from, int by)
{
    const int here = int(m_shown.indexOf(int(m_cells.indexOf(from))));
    if (here < 0)
        return;
    int there = here + by;
    // Up and down stay in their column; left and right, Home and End are held at either end.
    if (by == columns || by == -columns) {
        if (there < 0 || there >= m_shown.size())
            there = here;
    } else {
        there = std::clamp(there, 0, int(m_shown.size()) - 1);
    }
    m_cells.at(m_shown.at(there))->setFocus(Qt::TabFocusReason);
}

void PaletteScreen::goTo(int index)
{
    if (!m_run || !m_run->isRunning())
        return;
    // The exam screen shows the question the run lands on; questionChanged brings the
    // candidate back to it, at once or once a busy store is free. A move refused is told.
    m_jumping = true;
    if (m_run->moveTo(index) == ExamRun::Step::Failed)
        m_jumping = false;
}

void PaletteScreen::returnToExam()
{
    ScreenRegistry& screens = m_context.screens;
    screens.showIfLoaded(Handles::exam);
    unload();
    ExamFlow(m_context).keepAWindowInView();
}

void PaletteScreen::closeBox()
{
    returnToExam();
}

void PaletteScreen::endExam()
{
    if (!m_run || !m_run->isRunning())
        return;
    const int unanswered = m_run->count() - m_run->answeredCount();
    const int flagged = m_run->flaggedCount();
    if (unanswered > 0 || flagged > 0) {
        QStringList left;
        if (unanswered > 0)
            left << QStringLiteral("%1 unanswered").arg(unanswered);
        if (flagged > 0)
            left << QStringLiteral("%1 flagged").arg(flagged);
        const QString question = left.join(QStringLiteral(" and ")) + QStringLiteral(". End the exam now?");
        if (m_context.services.messageBox(question, WindowServices::Buttons::YesNo) != WindowServices::Yes)
            return;
    }
    // The run writes the marks on view and ends; the exam screen hands over to the score
    // sheet and this screen goes with the exam (ended). A refusal is told by the run.
    if (m_run)
        m_run->end();
}

void registerPaletteScreen(AppContext& context)
{
    context.screens.add(Handles::palette, [](AppContext& c) { return std::make_unique<PaletteScreen>(c); });
}
