#pragma once

#include "backup/backupsheetmodel.h"

#include <QWidget>

class InlineNotice;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedLayout;
class Store;

// The back-up sheet: the password typed twice, the save panel, the save running off the main
// thread, then the done screen. While a save runs, the sheet can't be closed.
class BackupSheet : public QWidget
{
    Q_OBJECT

public:
    BackupSheet(Store *store, QWidget *parent = nullptr);

    BackupSheetModel &model() { return m_model; }
    // Asks where to save (the save panel) and starts the save; nothing when not ready.
    void backUp();
    // Starts the save into a chosen file, as the save panel's answer does.
    void saveTo(const QString &path);

Q_SIGNALS:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void showDone();

    BackupSheetModel m_model;
    QLabel *m_description;
    QLineEdit *m_password;
    QLineEdit *m_confirm;
    InlineNotice *m_notice;
    QProgressBar *m_progress;
    QPushButton *m_cancel;
    QPushButton *m_backUp;
    QWidget *m_form;
    QStackedLayout *m_screens;
};
