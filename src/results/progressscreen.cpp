/*
 * Shows one edition's progress for one exam at a time: a chart and a table of its exam attempts,
 * domain and flagged figures over the latest attempts, and beside them the practice runs, a count
 * of questions due, and buttons that start a run. load reads the history into m_attempts and
 * m_practised and picks the exam. showExam then refills every part from those lists for the chosen
 * exam, and a change of the exam choice does the same and announces a summary. Clearing the
 * history rereads it and shows the exam again, and a practice run that starts closes the screen.
 * build must run before showExam, which does nothing without the table.
 */
#include "results/progressscreen.h"

#include "results/domainpanel.h"
#include "results/practicestart.h"
#include "shell/accessibility.h"
#include "shell/appcontext.h"
#include "shell/handles.h"
#include "shell/screens.h"
#include "shell/widgets.h"
#include "shell/windowservices.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <utility>

namespace
{

// How many rows of the table of attempts its columns are sized from.
constexpr int sizingRows = 50;

QString examName(int exam)
{
    return practiceExamName(exam);
}

QString timeUsed(int seconds)
{
    // Minutes are not wrapped into hours, and seconds are padded to two digits: 754 gives 12:34,
    // 3725 gives 62:05.
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

ProgressScreen::ProgressScreen(AppContext& context) : Screen(context, Handles::progress) {}

QWidget* ProgressScreen::build()
{
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setWindowTitle(QStringLiteral("Progress"));
    window->resize(760, 640);
    auto* layout = new QVBoxLayout(window);

    auto* choice = new QHBoxLayout;
    m_examChoice = new QComboBox;
    m_examChoice->setObjectName(QStringLiteral("cboExam"));
    // Each item carries its exam number and sits at index number minus one, which load relies on.
    for (int n = 1; n <= m_context.profile.ExamsOffered; ++n)
        m_examChoice->addItem(examName(n), n);
    QLabel* examLabel = makeLabel(QStringLiteral("lblExamChoice"), QStringLiteral("E&xam:"));
    examLabel->setBuddy(m_examChoice);
    describe(m_examChoice, QStringLiteral("Exam"));
    choice->addWidget(examLabel);
    choice->addWidget(m_examChoice);
    choice->addStretch(1);
    layout->addLayout(choice);
    // The item's data, not its index, names the exam shown.
    connect(m_examChoice, &QComboBox::currentIndexChanged, this, [this](int index) {
        showExam(m_examChoice->itemData(index).toInt());
        tellExam();
    });

    m_empty = makeLabel(QStringLiteral("lblEmptyHistory"), QString());
    m_empty->setWordWrap(true);
    makeReadableByTab(m_empty);
    layout->addWidget(m_empty);

    m_chart = new QChartView;
    m_chart->setObjectName(QStringLiteral("chtScores"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_chart->setMinimumHeight(220);
    // The picture is for the eye; the table below says the same to the keyboard and the reader.
    m_chart->setFocusPolicy(Qt::NoFocus);
    auto* chartRow = new QHBoxLayout;
    chartRow->addWidget(m_chart, 3);
    // The chart takes three parts of the row's width and the practice box one.
    chartRow->addWidget(buildPractice(), 1);
    layout->addLayout(chartRow, 3);

    m_table = new QTableWidget;
    m_table->setObjectName(QStringLiteral("tblAttempts"));
    m_table->setColumnCount(8);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Attempt"), QStringLiteral("Date"), QStringLiteral("Name"),
                                        QStringLiteral("Asked"), QStringLiteral("Wrong"), QStringLiteral("Score"),
                                        QStringLiteral("Result"), QStringLiteral("Time used")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Cell by cell, so a screen reader says each figure with its column's header.
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setTabKeyNavigation(false);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Every row holds texts of the same shapes, so the columns are sized from the first rows
    // only: measuring all of a long history's cells was half the time the screen took to open.
    m_table->horizontalHeader()->setResizeContentsPrecision(sizingRows);
    layout->addWidget(m_table, 2);

    // Whether the candidate's doubts were well placed: how the flagged questions came out.
    m_flagged = makeLabel(QStringLiteral("lblFlagged"), QString());
    // Hidden until fillFlagged finds flagged questions.
    m_flagged->setVisible(false);
    layout->addWidget(m_flagged);

    m_domains = new QWidget;
    m_domains->setObjectName(QStringLiteral("progressDomains"));
    m_domainsLayout = new QVBoxLayout(m_domains);
    m_domainsLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_domains);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    addCommands(buttons, this,
                {
                    {QStringLiteral("cmdClearHistory"), QStringLiteral("C&lear History"), [this] { clearHistory(); }},
                    {QStringLiteral("cmdClose"), QStringLiteral("&Close"), [this] { closeScreen(); }},
                });
    layout->addLayout(buttons);
    return window;
}

void ProgressScreen::load()
{
    readHistory();
    // The exam taken last is the one a candidate wants to see first.
    int exam = m_attempts.isEmpty() ? 1 : m_attempts.last().exam;
    // An exam the edition no longer offers falls back to the first.
    if (!m_context.profile.offersExam(exam))
        exam = 1;
    // A change of the choice shows its exam by itself; the screen is filled once either way.
    {
        // The opening says the exam chosen, once, not as a change of the choice.
        const QSignalBlocker quiet(m_examChoice);
        // Index exam - 1 matches the order in which build added the exams.
        m_examChoice->setCurrentIndex(exam - 1);
    }
    showExam(exam);
    tellExam();
    m_examChoice->setFocus();
}

void ProgressScreen::readHistory()
{
    QStringList notices;
    // A failed read is reported and leaves the list of attempts empty, as a history with no
    // attempts would.
    const Result<QList<AttemptRecord>> read =
        AttemptHistory(m_context.historyFile).attempts(m_context.profile.InstallName, notices);
    // A history set aside is a warning, with its icon, not a plain report.
    for (const QString& notice : std::as_const(notices))
        m_context.services.messageBox(notice, WindowServices::Buttons::Ok, true);
    if (!read)
        m_context.services.messageBox(
            QStringLiteral("Your progress history could not be read.\n\n%1").arg(read.message()),
            WindowServices::Buttons::Ok, true);
    m_attempts = read.valueOr({});
    // Read after the attempts, which set a history that is no history aside.
    m_practised = read ? practiceAttempts(AttemptHistory(m_context.historyFile), m_context.profile.InstallName, notices)
                             .valueOr({})
                       : QList<PracticeAttempt>();
}

QWidget* ProgressScreen::buildPractice()
{
    auto* box = new QGroupBox(QStringLiteral("Practice"));
    box->setObjectName(QStringLiteral("grpPractice"));
    auto* column = new QVBoxLayout(box);
    m_due = makeLabel(QStringLiteral("lblDue"), QString());
    m_due->setWordWrap(true);
    // Reached by Tab before the practice it counts for, so a screen reader says it there.
    makeReadableByTab(m_due);
    column->addWidget(m_due);
    // The Progress menu's practice entries, for the exam on view.
    const struct {
        const char* name;
        const char* caption;
        PracticeKind kind;
    } kinds[] = {
        {"cmdPractiseMissed", "Practise &Missed Questions", PracticeKind::Missed},
        {"cmdPractiseWeakest", "Practise &Weakest Domain", PracticeKind::WeakestDomain},
        {"cmdPractiseDue", "Practise Questions &Due Again", PracticeKind::DueAgain},
    };
    // Each button captures its kind by value and starts the run for the exam on view through
    // practise.
    for (const auto& k : kinds) {
        QPushButton* button = makeButton(QString::fromLatin1(k.name), QString::fromLatin1(k.caption));
        const PracticeKind kind = k.kind;
        button->setAccessibleDescription(QStringLiteral("Starts a practice run of the exam on view"));
        connect(button, &QPushButton::clicked, this, [this, kind] { practise(kind); });
        column->addWidget(button);
    }
    auto* untimed = new QCheckBox(QStringLiteral("Practice without a &time limit"));
    untimed->setObjectName(QStringLiteral("chkUntimed"));
    untimed->setChecked(m_context.state.PracticeUntimed);
    // The flag goes into the shared state, where PracticeStart reads it when it sets a run up as
    // timed or untimed.
    connect(untimed, &QCheckBox::toggled, this, [this](bool on) { m_context.state.PracticeUntimed = on; });
    column->addWidget(untimed);
    m_practiceTable = new QTableWidget;
    m_practiceTable->setObjectName(QStringLiteral("tblPractice"));
    m_practiceTable->setColumnCount(4);
    m_practiceTable->setHorizontalHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("Practice"), QStringLiteral("Asked"), QStringLiteral("Wrong")});
    m_practiceTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_practiceTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_practiceTable->setTabKeyNavigation(false);
    m_practiceTable->verticalHeader()->setVisible(false);
    m_practiceTable->horizontalHeader()->setStretchLastSection(true);
    column->addWidget(m_practiceTable, 1);
    return box;
}

void ProgressScreen::fillPractice(int exam)
{
    QList<PracticeAttempt> mine;
    // Only the runs of the exam on view are kept, in the history's order, oldest first.
    for (const PracticeAttempt& p : std::as_const(m_practised))
        if (p.record.exam == exam)
            mine.append(p);
    const QLocale locale = QLocale::system();
    m_practiceTable->setRowCount(int(mine.size()));
    for (int i = 0; i < mine.size(); ++i) {
        const AttemptRecord& a = mine.at(i).record;
        const QStringList cells{locale.toString(a.taken, QLocale::ShortFormat), practiceKindTitle(mine.at(i).kind),
                                QString::number(a.asked), QString::number(a.wrong)};
        for (int c = 0; c < cells.size(); ++c)
            m_practiceTable->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
    m_practiceTable->resizeColumnsToContents();
    describe(m_practiceTable, QStringLiteral("Practice runs at %1").arg(examName(exam)),
             QStringLiteral("%1 practice runs, oldest first; they are not exam attempts").arg(mine.size()));
    // The table is hidden when this exam has no practice runs.
    m_practiceTable->setVisible(!mine.isEmpty());

    // The count is only as good as the history: without one there is nothing due.
    int due = 0;
    if (!m_attempts.isEmpty() || !m_practised.isEmpty()) {
        QStringList notices;
        // This countDue opens a store connection of its own; a count that fails reads as 0.
        due = countDue(AttemptHistory(m_context.historyFile), m_context.profile.StoreFile,
                       m_context.profile.InstallName, exam, QDate::currentDate(), notices)
                  .valueOr(0);
    }
    // Exactly one question takes the singular: "1 question of Practice Exam 2 is due again today."
    m_due->setText(due == 1 ? QStringLiteral("1 question of %1 is due again today.").arg(examName(exam))
                            : QStringLiteral("%1 questions of %2 are due again today.").arg(due).arg(examName(exam)));
    m_due->setAccessibleName(m_due->text());
}

void ProgressScreen::practise(PracticeKind kind)
{
    // The exam on view, m_exam, is the one practised. On a refusal PracticeStart has already told
    // the candidate, and the screen stays open.
    if (!PracticeStart(m_context).start(kind, m_exam))
        return;
    // The run is in front now; this screen would only stand behind it.
    closeScreen();
}

QList<AttemptRecord> ProgressScreen::attemptsOf(int exam) const
{
    QList<AttemptRecord> mine;
    // Filtering keeps the history's order, so the result is oldest first.
    for (const AttemptRecord& a : m_attempts)
        if (a.exam == exam)
            mine.append(a);
    return mine;
}

void ProgressScreen::showExam(int exam)
{
    // Before build has made the widgets there is nothing to fill.
    if (!m_table)
        return;
    m_exam = exam;
    const QList<AttemptRecord> attempts = attemptsOf(exam);
    // There are two texts: one when the edition has no scored exam at all, one when only this exam
    // has none. When the exam has attempts, the label keeps its old text but is hidden.
    if (m_attempts.isEmpty())
        m_empty->setText(QStringLiteral("No exam has been scored yet. Each exam you finish is recorded here with its "
                                        "score, so you can see whether you are getting better."));
    else if (attempts.isEmpty())
        m_empty->setText(QStringLiteral("%1 has not been scored yet.").arg(examName(exam)));
    m_empty->setAccessibleName(m_empty->text());
    m_empty->setVisible(attempts.isEmpty());
    m_chart->setVisible(!attempts.isEmpty());
    m_table->setVisible(!attempts.isEmpty());
    fillChart(attempts, exam);
    fillTable(attempts);
    fillDomains(attempts);
    fillFlagged(attempts);
    fillPractice(exam);
    // Clearing forgets every exam's attempts, so it is offered while any exam has one, not only
    // the exam on view.
    if (auto* clear = control<QPushButton>(QStringLiteral("cmdClearHistory")))
        clear->setEnabled(!m_attempts.isEmpty());
}

QString ProgressScreen::examSummary() const
{
    const QList<AttemptRecord> attempts = attemptsOf(m_exam);
    // With no attempts, the summary is the same sentence the empty label shows.
    if (attempts.isEmpty())
        return m_empty->text();
    const AttemptRecord& last = attempts.last();
    // For example: "Practice Exam 2: 3 attempts; the last scored 780/1000, a pass."
    return QStringLiteral("%1: %2 %3; the last scored %4/1000, %5.")
        .arg(examName(m_exam))
        .arg(attempts.size())
        .arg(attempts.size() == 1 ? QStringLiteral("attempt") : QStringLiteral("attempts"))
        .arg(last.score)
        .arg(last.passed ? QStringLiteral("a pass") : QStringLiteral("a fail"));
}

void ProgressScreen::tellExam()
{
    // The choice says its new text only where the reader follows it; what the screen now
    // shows for the exam is said wherever the focus is.
    m_context.services.announce(m_examChoice, examSummary());
}

void ProgressScreen::fillChart(const QList<AttemptRecord>& attempts, int exam)
{
    // A fresh chart is built each time; the view's old one is deleted once it has been replaced.
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("%1: score by attempt").arg(examName(exam)));
    auto* scores = new QLineSeries;
    scores->setName(QStringLiteral("Score"));
    scores->setPointsVisible(true);
    // Attempts are numbered from 1 along the x axis in the order given, oldest first.
    for (int i = 0; i < attempts.size(); ++i)
        scores->append(i + 1, attempts.at(i).score);
    // The pass mark is the one recorded with the latest attempt, or the edition's when there is
    // none.
    const int passMark = attempts.isEmpty() ? m_context.profile.PassMark : attempts.last().passMark;
    auto* pass = new QLineSeries;
    pass->setName(QStringLiteral("Pass mark (%1)").arg(passMark));
    // At least 2, so the pass line has two distinct ends and the axis has a span: a single attempt
    // gives the range 1 to 2.
    const int last = std::max(2, int(attempts.size()));
    pass->append(1, passMark);
    pass->append(last, passMark);
    QPen dashed = pass->pen();
    dashed.setStyle(Qt::DashLine);
    dashed.setColor(QColor(0xC0, 0x00, 0x00));
    pass->setPen(dashed);
    chart->addSeries(pass);
    chart->addSeries(scores);
    auto* x = new QValueAxis;
    x->setTitleText(QStringLiteral("Attempt"));
    x->setRange(1, last);
    x->setLabelFormat(QStringLiteral("%d"));
    // One tick per attempt, up to 11 ticks: 30 attempts give 11.
    x->setTickCount(std::min(last, 11));
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("Score"));
    y->setRange(0, 1000);
    y->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QLineSeries* series : {pass, scores}) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
    // QChartView gives up ownership of the chart it held rather than deleting it, so the old chart
    // is deleted here after the new one is in place.
    QChart* previous = m_chart->chart();
    m_chart->setChart(chart);
    delete previous;
    describe(m_chart, QStringLiteral("Chart of scores"),
             QStringLiteral("%1 attempts at %2 against the pass mark of %3; the table of attempts holds the same "
                            "figures")
                 .arg(attempts.size())
                 .arg(examName(exam))
                 .arg(passMark));
}

void ProgressScreen::fillTable(const QList<AttemptRecord>& attempts)
{
    const QLocale locale = QLocale::system();
    m_table->setRowCount(int(attempts.size()));
    for (int i = 0; i < attempts.size(); ++i) {
        const AttemptRecord& a = attempts.at(i);
        // The Attempt column counts this exam's attempts from 1, not the history's attempts.
        const QStringList cells{QString::number(i + 1),
                                locale.toString(a.taken, QLocale::ShortFormat),
                                a.candidate,
                                QString::number(a.asked),
                                QString::number(a.wrong),
                                QStringLiteral("%1/1000").arg(a.score),
                                a.passed ? QStringLiteral("Pass") : QStringLiteral("Fail"),
                                timeUsed(a.seconds)};
        for (int c = 0; c < cells.size(); ++c)
            m_table->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
    m_table->resizeColumnsToContents();
    describe(m_table, QStringLiteral("Attempts at %1").arg(examName(m_exam)),
             QStringLiteral("%1 attempts, oldest first").arg(attempts.size()));
    // The current cell rests on the latest attempt, in the last row.
    if (!attempts.isEmpty())
        m_table->setCurrentCell(int(attempts.size()) - 1, 0);
}

void ProgressScreen::fillDomains(const QList<AttemptRecord>& attempts)
{
    // Removes the panel of the exam shown before, both the widget and its layout item.
    while (QLayoutItem* item = m_domainsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Takes the latest recentAttempts of this exam: with 8 attempts and 5 kept it takes mid(3),
    // attempts 4 to 8; with fewer attempts it takes them all.
    const QList<AttemptRecord> recent = attempts.mid(std::max<qsizetype>(0, attempts.size() - recentAttempts));
    const QList<DomainResult> sums = sumDomains(recent);
    // The panel is hidden when there are no attempts or none of them has domain figures.
    m_domains->setVisible(!sums.isEmpty());
    if (sums.isEmpty())
        return;
    const QString heading = recent.size() == 1 ? QStringLiteral("Domains in the last attempt")
                                               : QStringLiteral("Domains over the last %1 attempts").arg(recent.size());
    m_domainsLayout->addWidget(makeDomainPanel(sums, heading));
}

void ProgressScreen::fillFlagged(const QList<AttemptRecord>& attempts)
{
    const QList<AttemptRecord> recent = attempts.mid(std::max<qsizetype>(0, attempts.size() - recentAttempts));
    int flagged = 0;
    int right = 0;
    for (const AttemptRecord& a : recent) {
        // Each attempt's flagged list counts the flagged questions asked, and flaggedRight counts
        // the right answers among them.
        flagged += int(a.flagged.size());
        right += a.flaggedRight;
    }
    const QString over = recent.size() == 1 ? QStringLiteral("In the last attempt")
                                            : QStringLiteral("Over the last %1 attempts").arg(recent.size());
    m_flagged->setText(QStringLiteral("%1, flagged questions: %2 of %3 right").arg(over).arg(right).arg(flagged));
    m_flagged->setAccessibleName(m_flagged->text());
    // Shown only when some question was flagged in the recent attempts.
    m_flagged->setVisible(flagged > 0);
}

void ProgressScreen::clearHistory()
{
    if (m_attempts.isEmpty())
        return;
    // The count covers every exam's attempts for this edition, which is the whole of what clearing
    // forgets.
    const int answer = m_context.services.messageBox(
        QStringLiteral("Clear the record of all %1 scored exams? Your scores and results by domain will be gone; "
                       "this cannot be undone.")
            .arg(m_attempts.size()),
        WindowServices::Buttons::YesNo);
    if (answer != WindowServices::Yes)
        return;
    QStringList notices;
    const Result<> cleared = AttemptHistory(m_context.historyFile).clear(m_context.profile.InstallName, notices);
    // A history set aside is a warning, with its icon, not a plain report.
    for (const QString& notice : std::as_const(notices))
        m_context.services.messageBox(notice, WindowServices::Buttons::Ok, true);
    if (!cleared)
        m_context.services.messageBox(
            QStringLiteral("Your progress history could not be cleared.\n\n%1").arg(cleared.message()),
            WindowServices::Buttons::Ok, true);
    // The history is reread and shown again whether or not the clearing worked, so the screen
    // shows what the history now holds.
    readHistory();
    showExam(m_exam);
    if (cleared)
        m_context.services.announce(window(), QStringLiteral("The progress history was cleared."));
}

void ProgressScreen::closeScreen()
{
    // The context and the handle are copied first, so nothing after the release reaches through
    // this screen's members.
    AppContext& context = m_context;
    const QString mine = handle();
    hide();
    context.screens.release(mine);
}

void ProgressScreen::closeBox()
{
    // The window's close box takes the same path as the Close command.
    closeScreen();
}

void registerProgressScreen(AppContext& context)
{
    // The Progress menu's practice hook is installed together with the screen's factory.
    PracticeStart::install(context);
    context.screens.add(Handles::progress, [](AppContext& c) { return std::make_unique<ProgressScreen>(c); });
}
