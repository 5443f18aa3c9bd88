#include "exam/exhibitscreen.h"
#include "testapp.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

namespace
{

// The screens that open the exhibit; stand-ins take their place, so a test sees only which
// one the exhibit's Return brings back.
const QStringList openers = {"Form211", "Form11", "Form12", "Form13", "Form41", "Form42", "Form43"};

} // namespace

class TestExhibit : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestApp> app;

    // The has check skips handles the edition has no screen for, so only existing openers are
    // replaced.
    void start(const QString& edition)
    {
        app = std::make_unique<TestApp>(editionNamed(edition));
        for (const QString& handle : openers) {
            if (app->context.screens.has(handle))
                app->standIn({handle});
        }
    }
    // What every opener does: the path first, then the exhibit; Pro hides the opener.
    void openExhibit(const QString& opener, const QString& path)
    {
        app->context.screens.show(opener);
        // The path goes into state before Form2C is shown; the exhibit reads it when it opens.
        app->state().ExhibitPath = path;
        app->context.screens.show(QStringLiteral("Form2C"));
        // Where the profile does not keep the caller (Pro), the opener is hidden after the exhibit
        // shows, leaving only the exhibit in view.
        if (!app->context.profile.ExhibitKeepsCaller)
            app->context.screens.hide(opener);
    }
    void clickReturn()
    {
        QTest::mouseClick(app->control<QPushButton>(QStringLiteral("Form2C"), QStringLiteral("Command1")),
                          Qt::LeftButton);
        // Settling lets the deferred show and hide of the return take effect before the test reads
        // visibility.
        TestApp::settle();
    }
    QLabel* picture() { return app->control<QLabel>(QStringLiteral("Form2C"), QStringLiteral("Picture1")); }
    // QImage::save picks the format from the file suffix. The relative name is returned so the
    // exhibit resolves it itself, or an empty string if saving failed, which the tests check for.
    QString writePicture(const QString& name, const QSize& size, const QColor& colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const bool saved = image.save(app->dir.filePath(name));
        return saved ? name : QString();
    }

private slots:
    void cleanup()
    {
        app.reset();
        TestApp::settle();
    }

    // In these rows the opener follows state: WrongAnswersExam N gives Form4N, CurrentExam 11, 22
    // or 33 gives Form11, Form12 or Form13, and otherwise exam 1 to 3 gives Form211.
    void returnShowsTheOpenerAgain_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<int>("currentExam");
        QTest::addColumn<int>("wrongAnswersExam");
        QTest::addColumn<QString>("opener");
        QTest::newRow("exam 1 screen") << "pro" << 1 << 0 << "Form211";
        QTest::newRow("exam 3 screen") << "pro" << 3 << 0 << "Form211";
        QTest::newRow("wrong answers of exam 1") << "pro" << 1 << 1 << "Form41";
        QTest::newRow("wrong answers of exam 2") << "pro" << 2 << 2 << "Form42";
        QTest::newRow("wrong answers of exam 3") << "pro" << 3 << 3 << "Form43";
        QTest::newRow("bank review 1") << "pro" << 11 << 0 << "Form11";
        QTest::newRow("bank review 2") << "pro" << 22 << 0 << "Form12";
        QTest::newRow("bank review 3") << "pro" << 33 << 0 << "Form13";
        QTest::newRow("demo exam: opener stayed in view") << "demo" << 1 << 0 << "Form211";
        QTest::newRow("demo wrong answers") << "demo" << 1 << 1 << "Form41";
        QTest::newRow("demo bank review") << "demo" << 11 << 0 << "Form11";
    }
    void returnShowsTheOpenerAgain()
    {
        QFETCH(QString, edition);
        QFETCH(int, currentExam);
        QFETCH(int, wrongAnswersExam);
        QFETCH(QString, opener);
        start(edition);
        const QString path = writePicture(QStringLiteral("exhibit.png"), {8, 8}, Qt::green);
        app->state().CurrentExam = currentExam;
        app->state().WrongAnswersExam = wrongAnswersExam;
        openExhibit(opener, path);
        // Before Return, the opener is in view only where the profile keeps the caller.
        QCOMPARE(app->context.screens.visibleHandles().contains(opener), app->context.profile.ExhibitKeepsCaller);

        clickReturn();
        // Return leaves exactly the opener in view, whether it was hidden (Pro) or stayed shown
        // (Demo).
        QCOMPARE(app->context.screens.visibleHandles(), QStringList{opener});
        // Pro keeps the exhibit screen closed for the next opening; Demo drops it.
        Screen* exhibit = app->context.screens.existing(QStringLiteral("Form2C"));
        // Form2C still exists after Return only under Pro.
        QCOMPARE(exhibit != nullptr, app->context.profile.isPro());
        if (exhibit)
            QVERIFY(!exhibit->isLoaded());
    }

    // CurrentExam 22 maps to Form12.
    void theCloseBoxReturns()
    {
        start(QStringLiteral("pro"));
        app->state().CurrentExam = 22;
        openExhibit(QStringLiteral("Form12"), writePicture(QStringLiteral("e.png"), {4, 4}, Qt::red));
        // close() returns false: the window refuses the close and performs a return instead.
        QVERIFY(!app->screen(QStringLiteral("Form2C"))->window()->close());
        TestApp::settle();
        QCOMPARE(app->context.screens.visibleHandles(), QStringList{"Form12"});
    }

    void eachOpeningShowsItsOwnPicture_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<bool>("returnBetween");
        QTest::newRow("pro") << "pro" << true;
        QTest::newRow("demo") << "demo" << true;
        QTest::newRow("demo, opened again while in view") << "demo" << false;
    }
    void eachOpeningShowsItsOwnPicture()
    {
        QFETCH(QString, edition);
        QFETCH(bool, returnBetween);
        start(edition);
        app->state().CurrentExam = 1;
        // The two pictures differ in size and colour, so a pixmap left from the first opening
        // would fail either check. The last row opens the second picture while the first is still
        // in view.
        const struct {
            QString path;
            QSize size;
            QColor colour;
        } exhibits[] = {
            {writePicture(QStringLiteral("first.png"), {30, 20}, Qt::red), {30, 20}, Qt::red},
            // An absolute path is taken as it stands.
            {app->dir.filePath(writePicture(QStringLiteral("second.png"), {50, 40}, Qt::blue)), {50, 40}, Qt::blue},
        };
        for (const auto& exhibit : exhibits) {
            QVERIFY(!exhibit.path.isEmpty());
            openExhibit(QStringLiteral("Form211"), exhibit.path);
            QVERIFY(app->isVisible(QStringLiteral("Form2C")));
            QCOMPARE(app->screen(QStringLiteral("Form2C"))->window()->windowTitle(),
                     app->context.profile.ExhibitCaption);
            // Size and the top-left pixel are enough, since each picture is one solid colour.
            const QImage shown = picture()->pixmap().toImage();
            QCOMPARE(shown.size(), exhibit.size);
            QCOMPARE(shown.pixelColor(0, 0), exhibit.colour);
            if (returnBetween)
                clickReturn();
        }
    }

    // A missing file leaves no pixmap and puts the path in the label text, with no message box. A
    // later opening with a real file still shows it.
    void aMissingPictureIsNamedAndTheProgramGoesOn_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::newRow("pro") << "pro";
        QTest::newRow("demo") << "demo";
    }
    void aMissingPictureIsNamedAndTheProgramGoesOn()
    {
        QFETCH(QString, edition);
        start(edition);
        app->state().CurrentExam = 1;
        openExhibit(QStringLiteral("Form211"), QStringLiteral("pictures/gone.png"));
        QVERIFY(app->isVisible(QStringLiteral("Form2C")));
        QVERIFY(picture()->pixmap().isNull());
        QVERIFY2(picture()->text().contains(QStringLiteral("pictures/gone.png")), qPrintable(picture()->text()));
        QVERIFY(app->services.messages.isEmpty());

        clickReturn();
        QCOMPARE(app->context.screens.visibleHandles(), QStringList{"Form211"});
        openExhibit(QStringLiteral("Form211"), writePicture(QStringLiteral("here.png"), {6, 6}, Qt::yellow));
        QCOMPARE(picture()->pixmap().size(), QSize(6, 6));
    }

    void aNonPictureFileIsNamed()
    {
        start(QStringLiteral("pro"));
        app->state().CurrentExam = 1;
        // The file carries the .png suffix but holds text, so loading it as a picture fails.
        QFile notAPicture(app->dir.filePath(QStringLiteral("notes.png")));
        QVERIFY(notAPicture.open(QIODevice::WriteOnly));
        notAPicture.write("these are not the pixels you are looking for");
        notAPicture.close();
        openExhibit(QStringLiteral("Form211"), QStringLiteral("notes.png"));
        QVERIFY(picture()->pixmap().isNull());
        QVERIFY(picture()->text().contains(QStringLiteral("notes.png")));
    }
};

// QTEST_MAIN creates the application object and runs every private slot of TestExhibit.
QTEST_MAIN(TestExhibit)
#include "tst_exhibit.moc"
