#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class WrappedText;

// One label and value pair of a page: the label in the secondary colour on the left, at least 16
// points of space, the value aligned to the trailing edge, wrapping onto further lines when long
// and selectable. Numbers in a mono value are set in tabular figures.
class DetailRow : public QWidget
{
    Q_OBJECT

public:
    DetailRow(const QString &label, const QString &value, bool mono = false, QWidget *parent = nullptr);

    QString label() const;
    QString value() const;
    bool isMono() const { return m_mono; }

private:
    QLabel *m_label;
    WrappedText *m_value;
    bool m_mono;
};
