#pragma once

#include <QString>

class QGroupBox;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

// One titled group of a settings form: the box and the rows inside it.
struct FormSection
{
    QGroupBox *box = nullptr;
    QVBoxLayout *rows = nullptr;
};

// Adds a titled group to `form`, with an optional footer (a secondary, wrapping line) under it.
FormSection addFormSection(QVBoxLayout *form, const QString &title, const QString &footer = QString());

// A labelled row: its title (and an optional second line) on the left, taking the spare width; the
// caller adds the controls on the right. New rows go into a layout or onto a widget of their own (a
// row shown and hidden as a whole); addLabelledRow adds one to a group's rows.
QHBoxLayout *newLabelledRow(const QString &title, QWidget *subtitle = nullptr);
QHBoxLayout *addLabelledRow(QVBoxLayout *rows, const QString &title, QWidget *subtitle = nullptr);
