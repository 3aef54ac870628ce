/*
 * Makes labels for the views, all set to plain text so that markup in a name shows as typed.
 */
#include "ui/views/plainlabel.h"

#include "ui/views/appfonts.h"
#include "ui/views/textstyle.h"

#include <QLabel>

QLabel *newPlainLabel(const QString &text, double points, QWidget *parent, QFont::Weight weight)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    setScaledFont(label, points, weight);
    return label;
}

QLabel *newFieldHeading(const QString &text, QWidget *parent)
{
    QLabel *heading = newPlainLabel(text, 11, parent, QFont::DemiBold);
    applyTextStyle(heading, TextStyle::secondary);
    return heading;
}

QLabel *newFormLabel(const QString &text, QWidget *parent, bool secondary)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    // A wrapping label may be narrower than its text, so a long footer does not force the form
    // wide.
    label->setWordWrap(true);
    if (secondary)
        applyTextStyle(label, TextStyle::secondary);
    return label;
}
