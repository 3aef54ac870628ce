/*
 * Builds the groups and rows of a settings form from nested layouts, leaving the right end of a
 * row free for the caller's controls.
 */
#include "ui/views/formsection.h"

#include "ui/views/plainlabel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

FormSection addFormSection(QVBoxLayout *form, const QString &title, const QString &footer)
{
    FormSection section;
    // Made without a parent: the layout it joins hands it to the form's widget.
    section.box = new QGroupBox(title);
    section.rows = new QVBoxLayout(section.box);
    form->addWidget(section.box);
    if (!footer.isEmpty())
        form->addWidget(newFormLabel(footer, nullptr, true));
    return section;
}

QHBoxLayout *newLabelledRow(const QString &title, QWidget *subtitle)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    auto *labels = new QVBoxLayout;
    labels->addWidget(newFormLabel(title, nullptr));
    if (subtitle)
        labels->addWidget(subtitle);
    // The labels take all the stretch, so controls added later keep their own width at the right
    // edge.
    row->addLayout(labels, 1);
    return row;
}

QHBoxLayout *addLabelledRow(QVBoxLayout *rows, const QString &title, QWidget *subtitle)
{
    QHBoxLayout *row = newLabelledRow(title, subtitle);
    rows->addLayout(row);
    return row;
}
