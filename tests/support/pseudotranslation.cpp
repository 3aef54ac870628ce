/*
 * Acts as a Qt translator that puts each source text between guillemets, and searches a widget
 * tree for texts without them. The search reads only what the widgets hold at that moment, so a
 * view has to set its texts while an instance is installed.
 */
#include "support/pseudotranslation.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

PseudoTranslation::PseudoTranslation()
{
    QCoreApplication::installTranslator(this);
}

PseudoTranslation::~PseudoTranslation()
{
    QCoreApplication::removeTranslator(this);
}

QString PseudoTranslation::translate(const char *, const char *sourceText, const char *, int) const
{
    // %n stays in place: the translation functions put the number in after the translator.
    return u'«' + QString::fromUtf8(sourceText) + u'»';
}

bool PseudoTranslation::isWrapped(const QString &text)
{
    // An empty text does not count as wrapped, so unwrappedTexts() leaves empty ones out itself.
    return text.startsWith(u'«') && text.endsWith(u'»');
}

QStringList PseudoTranslation::unwrappedTexts(const QWidget &widget)
{
    QStringList found;
    const auto check = [&found](const QString &text) {
        if (!text.isEmpty() && !isWrapped(text))
            found.append(text);
    };
    check(widget.windowTitle());
    QList<const QWidget *> shown { &widget };
    for (const QWidget *child : widget.findChildren<QWidget *>()) {
        // Visibility is judged relative to the widget, so the widget need not be on screen, while
        // children hidden explicitly inside it are skipped.
        if (child->isVisibleTo(&widget))
            shown.append(child);
    }
    for (const QWidget *each : shown) {
        check(each->toolTip());
        check(each->accessibleName());
        if (const auto *label = qobject_cast<const QLabel *>(each))
            check(label->text());
        else if (const auto *button = qobject_cast<const QAbstractButton *>(each))
            check(button->text());
        else if (const auto *box = qobject_cast<const QGroupBox *>(each))
            check(box->title());
        else if (const auto *edit = qobject_cast<const QLineEdit *>(each))
            check(edit->placeholderText());
    }
    return found;
}
