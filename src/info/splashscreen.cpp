#include "info/splashscreen.h"

#include "exam/examflow.h"
#include "info/noticedialog.h"
#include "shell/appcontext.h"
#include "shell/handles.h"
#include "shell/screens.h"
#include "shell/webhost.h"
#include "shell/widgets.h"
#include "store/boundview.h"
#include "store/schema.h"
#include "store/storeerror.h"

#include <QApplication>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

namespace
{

QLineEdit* makeField(const QString& name)
{
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setReadOnly(true);
    return field;
}

} // namespace

SplashScreen::SplashScreen(AppContext& context)
    : Screen(context, Handles::splash, Kind::Dialog), m_data1(std::make_unique<BoundView>())
{
}

SplashScreen::~SplashScreen()
{
    if (m_watchingKeys)
        qApp->removeEventFilter(this);
}

QWidget* SplashScreen::buildHeader()
{
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setCursor(Qt::PointingHandCursor);
    frame->installEventFilter(this);
    // Any key closes the screen as a click on the panel does, so the panel needs no focus.
    describe(frame, QStringLiteral("Brevantis"), QStringLiteral("Click here or press any key to close"));
    auto* layout = new QHBoxLayout(frame);

    QLabel* logo = makeLabel(QStringLiteral("imgLogo"), QString());
    logo->setPixmap(QPixmap(QStringLiteral(":/pictures/logo.png")));
    logo->setScaledContents(true);
    logo->setFixedSize(72, 72);
    describe(logo, QStringLiteral("Brevantis logo"));
    layout->addWidget(logo);

    auto* titles = new QVBoxLayout;
    QLabel* company = makeLabel(QStringLiteral("lblCompanyProduct"), QStringLiteral("Brevantis"));
    QFont large = company->font();
    large.setPointSizeF(large.pointSizeF() * 2.2);
    large.setBold(true);
    company->setFont(large);
    titles->addWidget(company);
    m_productName = makeLabel(QStringLiteral("lblProductName"), QString());
    QFont product = m_productName->font();
    product.setPointSizeF(product.pointSizeF() * 1.3);
    m_productName->setFont(product);
    titles->addWidget(m_productName);
    layout->addLayout(titles, 1);

    m_version = makeLabel(QStringLiteral("lblVersion"), QString());
    m_version->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    layout->addWidget(m_version);
    return frame;
}

QWidget* SplashScreen::buildFields()
{
    auto* box = new QWidget;
    auto* form = new QFormLayout(box);
    const struct {
        const char* label;
        QString caption;
        const char* text;
        const char* field;
        bool lines;
    } rows[] = {
        {"Label2", QStringLiteral("Exam Name:"), "Text1", "test_name", false},
        {"Label1", QStringLiteral("Author Name"), "Text2", "author_name", false},
        {"Label3", QStringLiteral("Copy Right"), "Text3", "copyright_date", false},
        {"Label4", QStringLiteral("Test Description"), "Text4", "test_description", true},
        {"Label5", m_context.profile.DisclaimerHeading, "Text5", "test_disclaimer", true},
        {"Label6", QStringLiteral("Number Of Questions"), "Text6", "number_of_questions", false},
    };
    for (const auto& row : rows) {
        QWidget* text = row.lines ? static_cast<QWidget*>(makeTextBox(QString::fromLatin1(row.text), true))
                                  : static_cast<QWidget*>(makeField(QString::fromLatin1(row.text)));
        if (row.lines)
            text->setMinimumSize(460, 90);
        QString spoken = row.caption.trimmed();
        if (spoken.endsWith(QLatin1Char(':')))
            spoken.chop(1);
        describe(text, spoken);
        m_binding.bind(text, QString::fromLatin1(row.field));
        form->addRow(makeLabel(QString::fromLatin1(row.label), row.caption), text);
    }
    return box;
}

QWidget* SplashScreen::build()
{
    // No title bar and no task bar entry: the screen stands over the main window until the
    // candidate goes on or types anything.
    auto* window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    auto* outline = new QFrame(window);
    outline->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->addWidget(outline);
    auto* layout = new QVBoxLayout(outline);
    layout->addWidget(buildHeader());
    layout->addWidget(buildFields());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* next = makeButton(QStringLiteral("Command1"), QStringLiteral("&Next >>"));
    connect(next, &QPushButton::clicked, this, &SplashScreen::next);
    buttons->addWidget(next);
    layout->addLayout(buttons);
    // Without a title bar, the screen tells a screen reader what it is and how to leave it.
    window->setAccessibleDescription(QStringLiteral("Press Alt+N to go on; any other key closes this screen"));
    return window;
}

void SplashScreen::load()
{
    m_version->setText(m_context.profile.versionText());
    m_productName->setText(m_context.profile.ApplicationTitle);
    qApp->installEventFilter(this);
    m_watchingKeys = true;

    m_data1->setStoreFile(m_context.profile.StoreFile);
    m_data1->setSource(QString::fromLatin1(testInformationTable));
    m_data1->setKind(ViewKind::Snapshot);
    if (auto opened = m_data1->open(); !opened) {
        giveUp(opened.message());
        return;
    }
    // A blank in place of a field the store lacks would pass for an empty one.
    if (const QStringList missing = m_binding.missingFields(*m_data1); !missing.isEmpty()) {
        giveUp(missingField(m_context.profile.StoreFile, QString::fromLatin1(testInformationTable), missing.first())
                   .message);
        return;
    }
    // A table without a row leaves the fields empty and the title as it is.
    m_binding.fill(*m_data1);
    if (m_data1->hasCurrentRow())
        m_productName->setText(m_data1->field(QStringLiteral("test_name")).toString());
    window()->setAccessibleName(m_productName->text());
}

void SplashScreen::unloading()
{
    if (m_watchingKeys)
        qApp->removeEventFilter(this);
    m_watchingKeys = false;
    m_data1->close();
}

void SplashScreen::next()
{
    m_context.screens.show(Handles::notice);
    hide();
}

void SplashScreen::dismiss()
{
    unload();
    // The main window comes to the front again only when nothing else is in view: a help or
    // Progress screen opened meanwhile stays on top, and a review chosen while this screen
    // was open has hidden the main window, which stays hidden while that review is in use.
    ScreenRegistry& screens = m_context.screens;
    const QStringList inView = screens.visibleHandles();
    if (inView == QStringList{Handles::mainWindow})
        screens.show(Handles::mainWindow);
    else if (inView.isEmpty())
        ExamFlow(m_context).keepAWindowInView();
    else if (Screen* other = screens.existing(inView.last() == Handles::mainWindow ? inView.first() : inView.last()))
        other->activate(); // the keyboard goes back to what is in front, not to the main window
}

bool SplashScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (!isLoaded())
        return false;
    QWidget* self = window();
    if (event->type() == QEvent::MouseButtonRelease && watched->objectName() == QLatin1String("Frame1")) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            dismiss();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tab and Shift+Tab move between the fields, as everywhere; their "\t" is no character
        // a candidate types.
        const bool movesFocus = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (self->isVisible() && (widget == self || self->isAncestorOf(widget)) && !movesFocus &&
            !key->text().isEmpty()) {
            // The key closes the screen and does nothing else.
            dismiss();
            return true;
        }
    }
    return false;
}

void registerTestInfoScreens(AppContext& context)
{
    context.screens.add(Handles::splash, [](AppContext& c) { return std::make_unique<SplashScreen>(c); });
    context.screens.add(Handles::notice, [](AppContext& c) { return std::make_unique<NoticeDialog>(c); });
}
