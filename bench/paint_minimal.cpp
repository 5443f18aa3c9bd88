// The least a Qt Widgets program can do for the same clicks as paint_ours.cpp: windows of
// the same size with the same numbers of labels, text boxes, buttons and question cells,
// filled from memory, built where the program builds its screen and timed by the same rule.
//
//   zenq_bench_paint_minimal REPEATS "window NAME WIDTH HEIGHT LABELS TEXTS BUTTONS CELLS"...
//
// The window lines are the ones zenq_bench_paint_ours printed.

#include "paintclock.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QValueAxis>

#include <cstdlib>
#include <memory>
#include <sstream>

namespace
{

struct Shape {
    int width = 800, height = 600, labels = 0, texts = 0, buttons = 0, cells = 0;
};

// The exam screen's flag: a check box in the place of one of its buttons.
const std::string examWindow = "Form211";
// Cells to a row, as the palette lays them out.
constexpr int cellColumns = 10;

std::map<std::string, Shape> shapes;

[[noreturn]] void stop(const std::string& why)
{
    std::fprintf(stderr, "zenq_bench_paint_minimal: %s\n", why.c_str());
    std::exit(1);
}

// One screen: its labels and text boxes in a grid, its buttons in a row below, and its
// cells (numbered tool buttons, ten to a row) below those.
class Window : public QWidget
{
public:
    explicit Window(const std::string& name)
    {
        const auto found = shapes.find(name);
        if (found == shapes.end())
            stop("no shape for " + name);
        const Shape& shape = found->second;
        setObjectName(QString::fromStdString(name));
        auto* grid = new QGridLayout(this);
        int row = 0;
        for (int i = 0; i < shape.labels; ++i, ++row)
            grid->addWidget(labels.emplace_back(new QLabel), row, 0);
        for (int i = 0; i < shape.texts; ++i, ++row) {
            auto* box = texts.emplace_back(new QPlainTextEdit);
            box->setReadOnly(true);
            if (i == 0)
                box->setObjectName(QStringLiteral("text2_0"));
            grid->addWidget(box, row, 1);
        }
        const int pushButtons = name == examWindow ? shape.buttons - 1 : shape.buttons;
        for (int i = 0; i < pushButtons; ++i)
            grid->addWidget(buttons.emplace_back(new QPushButton(QStringLiteral("Button %1").arg(i))), row + 1, i);
        if (pushButtons < shape.buttons) {
            flag = new QCheckBox(QStringLiteral("Flag"));
            flag->setObjectName(QStringLiteral("chkFlag"));
            grid->addWidget(flag, row + 1, pushButtons);
        }
        if (shape.cells > 0) {
            auto* cellGrid = new QGridLayout;
            for (int i = 0; i < shape.cells; ++i) {
                auto* cell = cells.emplace_back(new QToolButton);
                cell->setObjectName(QStringLiteral("cell%1").arg(i + 1));
                cellGrid->addWidget(cell, i / cellColumns, i % cellColumns);
            }
            grid->addLayout(cellGrid, row + 2, 0, 1, std::max(1, pushButtons));
        }
        resize(shape.width, shape.height);
    }

    void fill(int item)
    {
        for (size_t i = 0; i < labels.size(); ++i)
            labels[i]->setText(QStringLiteral("Label %1 of item %2").arg(i).arg(item));
        for (size_t i = 0; i < texts.size(); ++i)
            texts[i]->setPlainText(
                QStringLiteral("Text %1 of item %2: the words of a question or an answer.").arg(i).arg(item));
        // A cell's number over its state, as answered ones show a mark.
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i]->setText(QString::number(i + 1) + QLatin1Char('\n') +
                              ((int(i) + item) % 3 ? QStringLiteral("\u2713") : QStringLiteral(" ")));
    }

    std::vector<QLabel*> labels;
    std::vector<QPlainTextEdit*> texts;
    std::vector<QPushButton*> buttons;
    std::vector<QToolButton*> cells;
    QCheckBox* flag = nullptr;
};

// The progress screen's least form: a chart of 1,000 scores with the pass mark, and the
// table of the same attempts, eight columns, filled from memory.
class ProgressWindow : public QWidget
{
public:
    explicit ProgressWindow(const std::vector<int>& scores)
    {
        setObjectName(QStringLiteral("frmProgress"));
        auto* layout = new QGridLayout(this);
        auto* chart = new QChart;
        auto* line = new QLineSeries;
        auto* pass = new QLineSeries;
        for (size_t i = 0; i < scores.size(); ++i)
            line->append(double(i + 1), scores[i]);
        pass->append(1, 700);
        pass->append(double(scores.size()), 700);
        chart->addSeries(pass);
        chart->addSeries(line);
        auto* x = new QValueAxis;
        auto* y = new QValueAxis;
        x->setRange(1, double(scores.size()));
        y->setRange(0, 1000);
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        for (QLineSeries* s : {pass, line}) {
            s->attachAxis(x);
            s->attachAxis(y);
        }
        auto* view = new QChartView(chart);
        view->setObjectName(QStringLiteral("chtScores"));
        layout->addWidget(view, 0, 0);
        auto* table = new QTableWidget(int(scores.size()), 8);
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < 8; ++c)
                table->setItem(r, c, new QTableWidgetItem(QString::number(c == 5 ? scores[size_t(r)] : r)));
        layout->addWidget(table, 1, 0);
        resize(760, 640);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    for (int i = 2; i < argc; ++i) {
        std::istringstream line(argv[i]);
        std::string word, name;
        Shape shape;
        line >> word >> name >> shape.width >> shape.height >> shape.labels >> shape.texts >> shape.buttons >>
            shape.cells;
        if (word != "window" || !line)
            stop(std::string("not a window line: ") + argv[i]);
        shapes[name] = shape;
    }

    PaintClock clock;
    PaintSeries series;
    int item = 0;
    constexpr int nextsPerExam = 5;
    constexpr int flagsPerExam = 3;
    constexpr int palettesPerExam = 3;
    std::unique_ptr<Window> exam, answer, score, answers, palette;
    auto inExam = [](QWidget* w) { return PaintClock::inWindow(w, "Form211", "text2_0"); };
    for (int r = 0; r < repeats; ++r) {
        exam = std::make_unique<Window>("Form211");
        exam->fill(++item);
        exam->show();
        PaintClock::settle();
        // The last button moves on; the others are there to be painted.
        QObject::connect(exam->buttons.at(0), &QPushButton::clicked, [&] { exam->fill(++item); });
        QObject::connect(exam->buttons.at(1), &QPushButton::clicked, [&] {
            answer = std::make_unique<Window>("Form5");
            answer->fill(item);
            QObject::connect(answer->buttons.at(0), &QPushButton::clicked, [&] {
                answer->hide();
                answer.release()->deleteLater();
                exam->show();
            });
            exam->hide();
            answer->show();
        });
        QObject::connect(exam->buttons.at(3), &QPushButton::clicked, [&] {
            palette = std::make_unique<Window>("frmPalette");
            palette->fill(item);
            exam->hide();
            palette->show();
        });
        QObject::connect(exam->buttons.at(2), &QPushButton::clicked, [&] {
            exam->hide();
            exam.release()->deleteLater();
            score = std::make_unique<Window>("Form3");
            score->fill(item);
            QObject::connect(score->buttons.at(0), &QPushButton::clicked, [&] {
                score->hide();
                answers = std::make_unique<Window>("Form41");
                answers->fill(item);
                answers->show();
            });
            score->show();
        });

        for (int i = 0; i < nextsPerExam; ++i)
            series.add("next", clock.click(exam->buttons.at(0), inExam));
        for (int i = 0; i < nextsPerExam; ++i)
            series.add("next-unchanged", clock.click(exam->buttons.at(0), inExam));
        // Three questions flagged, each followed by a Next (not timed), as in the program.
        if (!exam->flag)
            stop("the exam window has no flag");
        for (int i = 0; i < flagsPerExam; ++i) {
            exam->flag->setChecked(false);
            PaintClock::settle();
            series.add("flag", clock.click(exam->flag,
                                           [](QWidget* w) { return PaintClock::inWindow(w, "Form211", "chkFlag"); }));
            if (!exam->flag->isChecked())
                stop("the click did not check the flag");
            exam->fill(++item);
            PaintClock::settle();
        }
        // The palette: a new window with its cells, the exam hidden behind it; back again,
        // not timed.
        for (int i = 0; i < palettesPerExam; ++i) {
            series.add("palette", clock.click(exam->buttons.at(3), [](QWidget* w) {
                return PaintClock::inWindow(w, "frmPalette", lastPaletteCell);
            }));
            palette->hide();
            palette.release()->deleteLater();
            exam->show();
            PaintClock::settle();
        }
        series.add("show-answer", clock.click(exam->buttons.at(1),
                                              [](QWidget* w) { return PaintClock::inWindow(w, "Form5", "text2_0"); }));
        series.add("return", clock.click(answer->buttons.at(0), inExam));
        series.add("end-exam",
                   clock.click(exam->buttons.at(2), [](QWidget* w) { return PaintClock::inWindow(w, "Form3"); }));
        series.add("view-answers",
                   clock.click(score->buttons.at(0), [](QWidget* w) { return PaintClock::inWindow(w, "Form41"); }));
        answers.reset();
        score.reset();
        PaintClock::settle();
    }
    std::vector<int> scores;
    scores.reserve(1000);
    for (int i = 0; i < 1000; ++i)
        scores.push_back((517 + 37 * i) % 1001);
    std::unique_ptr<ProgressWindow> progress;
    for (int r = 0; r < repeats; ++r) {
        series.add("progress", clock.call(
                                   [&] {
                                       progress = std::make_unique<ProgressWindow>(scores);
                                       progress->show();
                                   },
                                   [](QWidget* w) { return PaintClock::inWindow(w, "frmProgress", "chtScores"); }));
        progress.reset();
        PaintClock::settle();
    }
    series.print();
    return 0;
}
