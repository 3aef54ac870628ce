#pragma once

#include <QStringList>
#include <QWidget>

class InlineNotice;
class QHBoxLayout;

// "Find them on" and a web search for the person on LinkedIn, X and Google, each only while they
// have no link of that kind; the searches open in the browser. A search that does not open (no
// browser here) says so in a line under the row.
class FindThemOnRow : public QWidget
{
    Q_OBJECT

public:
    explicit FindThemOnRow(QWidget *parent = nullptr);

    void setPerson(
        const QString &firstName, const QString &lastName, const QString &company, const QStringList &links);
    QStringList searchNames() const { return m_names; }
    // The line that says why a search did not open; hidden while there is nothing to say.
    InlineNotice *notice() const { return m_notice; }

private:
    QHBoxLayout *m_row;
    InlineNotice *m_notice;
    QStringList m_names;
    QString m_key;
};
