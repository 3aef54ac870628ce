#pragma once

#include <QStringList>
#include <QWidget>

class EditField;
class InlineNotice;
class PassingNotice;

// The field into which a profile address is pasted or typed: a link new to the person goes to the
// owner and is confirmed, a saved one is said to be saved, and text that is no link is explained
// on Return (a paste of it says nothing). The notice passes after 4 seconds.
class LinkPasteRow : public QWidget
{
    Q_OBJECT

public:
    LinkPasteRow(const QString &placeholder, QWidget *parent = nullptr);

    void setExisting(const QStringList &links) { m_existing = links; }
    EditField *field() const { return m_field; }
    InlineNotice *notice() const { return m_noticeView; }
    PassingNotice *passingNotice() const { return m_notice; }
    void attempt(const QString &text, bool strict);

Q_SIGNALS:
    void linkAdded(const QString &link);

private:
    QStringList m_existing;
    EditField *m_field;
    InlineNotice *m_noticeView;
    PassingNotice *m_notice;
    QString m_before;
};
