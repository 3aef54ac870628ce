#pragma once

#include <QStringList>
#include <QWidget>

class QHBoxLayout;

// The done screen of the back-up and restore sheets: a check mark, the headline, the lines with
// their numbers in the monospaced face, and the buttons at the bottom right. Escape dismisses.
class BackupDone : public QWidget
{
    Q_OBJECT

public:
    BackupDone(const QString &title, const QStringList &lines, QWidget *parent = nullptr);

    // Where the caller puts its buttons, after the flexible space.
    QHBoxLayout *actions() const { return m_actions; }

Q_SIGNALS:
    void dismissed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QHBoxLayout *m_actions;
};
