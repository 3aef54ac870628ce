#pragma once

#include <QString>
#include <QWidget>

class Defaults;
class QVBoxLayout;

// The rows under the Calendar switch: the calendar files read (the default one first, without a
// Remove button), "Add Calendar File…", and the user's own addresses, whose declined invitations are
// no meetings. The files and addresses are kept in the standard Defaults and shown live.
class CalendarFilesView : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarFilesView(Defaults &defaults, QWidget *parent = nullptr);

    // The automatic history's own calendar file, listed first and never removed.
    void setDefaultFile(const QString &file);

Q_SIGNALS:
    // The file rows were made again (their number, or their width at another text size).
    void rowsChanged();

private:
    void refresh();

    Defaults &m_defaults;
    QString m_defaultFile;
    QVBoxLayout *m_rows = nullptr;
};
