#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The pane's placeholder while nothing is selected: a large faint symbol, a title and a line of
// description, centred in the pane.
class NothingSelected : public QWidget
{
    Q_OBJECT

public:
    NothingSelected(
        const QString &symbol, const QString &title, const QString &description, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    QString title() const;
    QString description() const;

private:
    QString m_symbol;
    QLabel *m_title;
    QLabel *m_description;
};
