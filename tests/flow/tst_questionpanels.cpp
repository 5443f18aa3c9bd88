#include "screenopener.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace
{

QStringList names(const char* list)
{
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// The question panels of the four question screens as a candidate meets them: the focus on
// the question as the screen opens, Tab on through the choices row by row and on to the
// explanation, every mark under its own name.
class TestQuestionPanels : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestApp> app;

private slots:
    void cleanup()
    {
        app.reset();
        TestApp::settle();
    }

    void panelReadsInOrder_data()
    {
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("questionType");
        QTest::addColumn<QStringList>("tabStops");
        QTest::addColumn<QStringList>("displayOnlyMarks");

        const QString single = QStringLiteral("single_answer");
        const QString multiple = QStringLiteral("multiple_answer");
        // The options are one group: Tab stops at one of them.
        QTest::newRow("exam, single answer") << QStringLiteral("Form211") << single
                                             << names("text2_0 Option1 text2_1 text2_2 text2_4 text2_5") << names("");
        QTest::newRow("exam, multiple answer")
            << QStringLiteral("Form211") << multiple
            << names("text2_0 Check1 text2_1 Check2 text2_2 Check3 text2_4 Check4 text2_5") << names("");
        // text2_1 is the question's ID, above the panel. The key only shows.
        QTest::newRow("show answer") << QStringLiteral("Form5") << single
                                     << names("text2_0 text2_2 text2_3 text2_4 text2_5 Text3")
                                     << names("Check1 Check2 Check3 Check4");
        QTest::newRow("wrong answers of exam 1")
            << QStringLiteral("Form41") << single << names("Text1 Text2 Text3 Text4 Text5 Text6")
            << names("Chk1 chk2 ch3 Ch4 ChkYourChoice1 ChkYourChoice2 ChkYourChoice3 ChkYourChoice4");
        QTest::newRow("wrong answers of exam 2")
            << QStringLiteral("Form42") << single << names("Text1 Text2 Text3 Text4 Text5 Text6")
            << names("Chk1 chk2 ch3 Ch4 ChkYourChoice1 Check3 Check2 Check1");
        QTest::newRow("bank review") << QStringLiteral("Form11") << multiple
                                     << names("text2_0 text2_1 text2_2 text2_4 text2_5 Text3")
                                     << names("Check1 Check2 Check3 Check4 Option1 Option2 Option3 Option4");
    }
    void panelReadsInOrder()
    {
        QFETCH(QString, handle);
        QFETCH(QString, questionType);
        QFETCH(QStringList, tabStops);
        QFETCH(QStringList, displayOnlyMarks);

        QWidget* window = screenopener::openFresh(app, false, handle, questionType);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QStringList visited{screenopener::focusName()};
        while (visited.size() < tabStops.size() && QApplication::focusWidget()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << screenopener::focusName();
        }
        QCOMPARE(visited, tabStops);

        for (const QString& name : displayOnlyMarks) {
            auto* mark = window->findChild<QAbstractButton*>(name);
            QVERIFY2(mark, qPrintable(name));
            QCOMPARE(mark->focusPolicy(), Qt::NoFocus);
        }
    }
};

QTEST_MAIN(TestQuestionPanels)
#include "tst_questionpanels.moc"
