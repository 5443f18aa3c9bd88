#include "shell/widgets.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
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
    button->setAutoDefault(false);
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

namespace {

QPixmap exhibitPicture()
{
    // A small framed "picture" drawn here, so the program needs no icon file for it.
    QPixmap pixmap(56, 40);
    pixmap.fill(QColor(0xF4, 0xF1, 0xE8));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 2));
    painter.drawRect(1, 1, 54, 38);
    painter.setBrush(QColor(0x5B, 0x8C, 0xC9));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(40, 12), 5, 5);
    painter.setBrush(QColor(0x3C, 0x7A, 0x3F));
    const QPoint hills[] = {{4, 36}, {20, 16}, {32, 30}, {40, 22}, {52, 36}};
    painter.drawPolygon(hills, 5);
    return pixmap;
}

} // namespace

ClickableLabel* makePictureButton(const QString& name, const QString& accessibleName)
{
    auto* label = new ClickableLabel;
    label->setObjectName(name);
    label->setPixmap(exhibitPicture());
    label->setFixedSize(label->pixmap().size() + QSize(4, 4));
    label->setAlignment(Qt::AlignCenter);
    label->setFocusPolicy(Qt::StrongFocus);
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
