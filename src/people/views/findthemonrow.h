#pragma once

#include <QStringList>
#include <QWidget>

class QHBoxLayout;

// "Find them on" and a web search for the person on LinkedIn, X and Google, each only while they
// have no link of that kind; the searches open in the browser.
class FindThemOnRow : public QWidget
{
    Q_OBJECT

public:
    explicit FindThemOnRow(QWidget *parent = nullptr);

    void setPerson(
        const QString &firstName, const QString &lastName, const QString &company, const QStringList &links);
    QStringList searchNames() const { return m_names; }

private:
    QHBoxLayout *m_row;
    QStringList m_names;
    QString m_key;
};
