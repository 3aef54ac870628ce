#pragma once

#include "backup/restoresheetmodel.h"

#include <QWidget>

class InlineNotice;
class MonoNums;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedLayout;
class Store;
class Workspace;

// The restore sheet: the backup's password, then what it holds beside what Velka holds now and the
// warning, then the done screen. While an unlock or a restore runs, the sheet can't be closed.
class RestoreSheet : public QWidget
{
    Q_OBJECT

public:
    RestoreSheet(const QString &path, Store *store, Workspace *workspace, QWidget *parent = nullptr);

    RestoreSheetModel &model() { return m_model; }

Q_SIGNALS:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *header(QWidget *parent);
    void refresh();
    void showDone();

    RestoreSheetModel m_model;
    QPointer<Workspace> m_workspace;
    QStackedLayout *m_screens;
    // The password screen.
    QWidget *m_locked;
    QLineEdit *m_password;
    InlineNotice *m_lockedNotice;
    QProgressBar *m_lockedProgress;
    QPushButton *m_lockedCancel;
    QPushButton *m_open;
    // The confirm screen.
    QWidget *m_confirm = nullptr;
    MonoNums *m_inBackup = nullptr;
    MonoNums *m_saved = nullptr;
    MonoNums *m_inVelka = nullptr;
    InlineNotice *m_confirmNotice = nullptr;
    QProgressBar *m_confirmProgress = nullptr;
    QPushButton *m_confirmCancel = nullptr;
    QPushButton *m_restore = nullptr;
    QWidget *m_done = nullptr;
};
