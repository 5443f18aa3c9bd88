// The least a Qt Widgets program can do to show the same main window: a QMainWindow with
// the same title, the same three menus and entries and the same painted desktop, shown
// maximised. No screens, no state, no services. idlewatch.cpp ends it on the first idle.
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Brevantis"));
    auto* desk = new QWidget;
    desk->setAutoFillBackground(true);
    QPalette palette = desk->palette();
    palette.setColor(QPalette::Window, QColor(0x3A, 0x6E, 0xA5));
    desk->setPalette(palette);
    window.setCentralWidget(desk);

    QMenu* exam = window.menuBar()->addMenu(QStringLiteral("&Exam"));
    exam->addAction(QStringLiteral("ZENQ 2000 Practice E&xam #1"));
    exam->addAction(QStringLiteral("ZENQ 2000 Practice E&xam #2"));
    exam->addAction(QStringLiteral("ZENQ 2000 Practice Ex&am #3"));
    exam->addAction(QStringLiteral("&Exit"));
    QMenu* review = window.menuBar()->addMenu(QStringLiteral("&Review"));
    review->addAction(QStringLiteral("Re&view Exam #1"));
    review->addAction(QStringLiteral("Rev&iew Exam #2"));
    review->addAction(QStringLiteral("Revi&ew Exam #3"));
    QMenu* help = window.menuBar()->addMenu(QStringLiteral("&Help"));
    for (const char* caption : {"&Navigation", "&Certification", "&Read Me", "&Ordering", "&About "})
        help->addAction(QString::fromLatin1(caption));

    window.showMaximized();
    return QApplication::exec();
}
