/*
 * Builders that give every screen's controls the same look, focus behaviour and screen-reader
 * text. Each make function creates a widget without a parent and sets its object name, which the
 * screens use to find it. Exhibit buttons and command rows connect clicks to handlers with a
 * receiver as context, so each connection lasts only as long as that receiver. ChoiceMarks
 * switches each choice between its option and check box, and sets options without emitting
 * signals.
 */
#include "shell/widgets.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPixmap>

void describe(QWidget* control, const QString& name, const QString& description)
{
    control->setAccessibleName(name);
    // An empty description leaves any description set earlier in place rather than clearing it.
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
    // For example, correct and chosen give "Correct answer; your choice".
    answerBox->setAccessibleDescription(
        keyText(correct) + (chosen ? QStringLiteral("; your choice") : QStringLiteral("; not your choice")));
}

QFont questionFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(9.75);
    font.setStyleHint(QFont::TypeWriter);
    // Fontconfig does not mark every monospace face as fixed pitch (Noto Sans Mono, the URW
    // Courier clone), so the font that was found is judged by its widths instead.
    const QFontMetricsF metrics(font);
    // In a fixed-pitch face 'i' and 'W' advance the same distance, so unequal widths mean the
    // match gave a proportional face and the system's fixed font is used.
    if (metrics.horizontalAdvance(QLatin1Char('i')) != metrics.horizontalAdvance(QLatin1Char('W'))) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The system font comes with its own size, so both paths are set to 9.75 points.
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
    // With no horizontal bar, WidgetWidth wraps every line at the box's edge.
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves the focus on instead of typing a tab character, keeping Tab navigation working
    // through the text boxes.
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
    // Plain text stops a label from rendering markup in its text as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* makeColouredLabel(const QString& name, const QString& text, const QColor& colour, bool bold)
{
    QLabel* label = makeLabel(name, text);
    QPalette palette = label->palette();
    // WindowText is the palette role a QLabel draws its text in.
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
        // The handler runs only while the receiver exists; the connection ends when the receiver
        // is destroyed.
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
    // The kinds are tried in this order; a control of none of them is left unchanged.
    if (auto* box = qobject_cast<QPlainTextEdit*>(control)) {
        box->setPlainText(value.toString());
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        // Blocking signals stops a stored value from emitting toggled as if the user had clicked
        // the box.
        const QSignalBlocker block(check);
        // Any non-zero number checks the box; zero, or a value that does not convert to a number,
        // clears it.
        check->setChecked(value.toInt() != 0);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(value.toString());
    } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->setText(value.toString());
    }
}

QWidget* boxed(QLayout* layout)
{
    auto* widget = new QWidget;
    // Zero margins keep the wrapped controls flush with the screen's other rows.
    layout->setContentsMargins(0, 0, 0, 0);
    widget->setLayout(layout);
    return widget;
}

void addCommands(QBoxLayout* row, QObject* receiver, std::initializer_list<Command> commands)
{
    for (const Command& command : commands) {
        QPushButton* button = makeButton(command.name, command.caption);
        // With no description given, the button keeps Qt's default description.
        if (!command.description.isEmpty())
            button->setAccessibleDescription(command.description);
        QObject::connect(button, &QPushButton::clicked, receiver, command.handler);
        row->addWidget(button);
    }
}

QBoxLayout* commandRow(QWidget* leading, QObject* receiver, std::initializer_list<Command> commands)
{
    auto* row = new QHBoxLayout;
    row->addWidget(leading);
    // The stretch takes up the free space, pushing the commands to the right edge.
    row->addStretch(1);
    addCommands(row, receiver, commands);
    return row;
}

void ChoiceMarks::showFor(bool singleAnswer)
{
    for (int k = 0; k < ChoiceCount; ++k) {
        // The cast gives both arms of the conditional one pointer type.
        QWidget* away = singleAnswer ? static_cast<QWidget*>(check[k]) : option[k];
        QWidget* shown = singleAnswer ? static_cast<QWidget*>(option[k]) : check[k];
        away->setVisible(false);
        shown->setVisible(true);
    }
}

void ChoiceMarks::setOptionsQuietly(const std::function<bool(int)>& on)
{
    // While the group is exclusive it refuses to uncheck its checked option; for example, with
    // on(k) true only for k = 3, option 3 ends up as the only one checked.
    group->setExclusive(false);
    for (int k = 1; k <= ChoiceCount; ++k) {
        const QSignalBlocker block(option[k - 1]);
        // k is 1-based for on, so the array is indexed with k - 1.
        option[k - 1]->setChecked(on(k));
    }
    group->setExclusive(true);
}
