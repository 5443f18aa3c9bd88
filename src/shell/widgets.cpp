#include "shell/widgets.h"

#include <QAccessibleWidget>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace
{

// A screen reader sees a plain label as static text; this one is announced as a button
// (or link) with a press action, so it can be found and pressed like one.
class ClickableLabelAccessible : public QAccessibleWidget
{
public:
    explicit ClickableLabelAccessible(ClickableLabel* label) : QAccessibleWidget(label, QAccessible::Button) {}

    // Asked each time: a link's own class may not be finished when its interface is made.
    QAccessible::Role role() const override { return label()->accessibleRole(); }

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty())
            text = label()->text();
        return text;
    }
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            label()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    ClickableLabel* label() const { return static_cast<ClickableLabel*>(widget()); }
};

QAccessibleInterface* clickableLabelFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("ClickableLabel"))
        if (auto* label = qobject_cast<ClickableLabel*>(object))
            return new ClickableLabelAccessible(label);
    return nullptr;
}

} // namespace

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(clickableLabelFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    // The interaction flags set the focus policy of a label, so they come first.
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::StrongFocus);
}

void ClickableLabel::setCaption(const QString& caption)
{
    setText(caption);
    setAccessibleName(caption);
}

void ClickableLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // A label draws no focus of its own; without this a keyboard user cannot see where Tab went.
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(1, 1, -1, -1);
    option.backgroundColor = palette().color(backgroundRole());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

void describe(QWidget* control, const QString& name, const QString& description)
{
    control->setAccessibleName(name);
    if (!description.isEmpty())
        control->setAccessibleDescription(description);
}

static QString keyText(bool correct)
{
    return correct ? QStringLiteral("Correct answer") : QStringLiteral("Not a correct answer");
}

void describeChoice(QWidget* answerBox, bool correct)
{
    answerBox->setAccessibleDescription(keyText(correct));
}

void describeChoice(QWidget* answerBox, bool correct, bool chosen)
{
    answerBox->setAccessibleDescription(
        keyText(correct) + (chosen ? QStringLiteral("; your choice") : QStringLiteral("; not your choice")));
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void ClickableLabel::keyPressEvent(QKeyEvent* event)
{
    // Focusable clickable labels answer Space and Enter like a button does.
    if (focusPolicy() != Qt::NoFocus &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

QFont questionFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(9.75);
    font.setStyleHint(QFont::TypeWriter);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSizeF(9.75);
    }
    return font;
}

QPlainTextEdit* makeTextBox(const QString& name, bool locked, bool fixedPitch)
{
    auto* box = new QPlainTextEdit;
    box->setObjectName(name);
    box->setReadOnly(locked);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setTabChangesFocus(true);
    if (locked)
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    if (fixedPitch)
        box->setFont(questionFont());
    return box;
}

QLabel* makeLabel(const QString& name, const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* makeColouredLabel(const QString& name, const QString& text, const QColor& colour, bool bold)
{
    QLabel* label = makeLabel(name, text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

QPushButton* makeButton(const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    // Enter presses the button that has the focus, as Space does, so Tab and Enter are
    // enough to work every screen.
    button->setAutoDefault(true);
    return button;
}

QCheckBox* makeCheckBox(const QString& name)
{
    auto* box = new QCheckBox;
    box->setObjectName(name);
    return box;
}

QRadioButton* makeOption(const QString& name)
{
    auto* option = new QRadioButton;
    option->setObjectName(name);
    return option;
}

ClickableLabel* makePictureButton(const QString& name, const QString& accessibleName)
{
    auto* label = new ClickableLabel;
    label->setObjectName(name);
    label->setPixmap(QPixmap(QStringLiteral(":/pictures/exhibit.png")));
    // Room around the picture for the focus frame.
    label->setFixedSize(label->pixmap().size() + QSize(8, 8));
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(accessibleName);
    label->setToolTip(accessibleName);
    return label;
}

QWidget* makeExhibitButton(bool picture, QObject* receiver, const std::function<void()>& onClick)
{
    const QString caption = QStringLiteral("E x h i b i t");
    QWidget* button = nullptr;
    if (picture) {
        ClickableLabel* label = makePictureButton(QStringLiteral("Picture1"), caption);
        QObject::connect(label, &ClickableLabel::clicked, receiver, onClick);
        button = label;
    } else {
        QPushButton* push = makeButton(QStringLiteral("Picture1"), caption);
        QObject::connect(push, &QPushButton::clicked, receiver, onClick);
        button = push;
    }
    // Spelt out letter by letter on the screen; a screen reader says the word.
    describe(button, QStringLiteral("Exhibit"), QStringLiteral("Shows the exhibit of this question"));
    button->setVisible(false);
    return button;
}

void showValue(QWidget* control, const QVariant& value)
{
    if (auto* box = qobject_cast<QPlainTextEdit*>(control)) {
        box->setPlainText(value.toString());
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        const QSignalBlocker block(check);
        check->setChecked(value.toInt() != 0);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(value.toString());
    } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->setText(value.toString());
    }
}
