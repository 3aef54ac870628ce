#pragma once

#include <QPointer>
#include <QWidget>

class ImportSheet;
class InlineNotice;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The import sheet's first page: where the people come from (the address book, a file, the web
// version's backup, a pasted list), the sheet's one problem sentence, the LinkedIn hint and Cancel.
// A file dropped anywhere on the page is read like a chosen one. The open panels are asked for
// through signals, so the page stays testable without them.
class ImportChoosePage : public QWidget
{
    Q_OBJECT

public:
    explicit ImportChoosePage(ImportSheet *sheet, QWidget *parent = nullptr);

    void redraw();

Q_SIGNALS:
    void chooseFileRequested();
    void chooseBackupRequested();
    void cancelled();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<ImportSheet> m_sheet;
    QPushButton *m_contacts;
    QPushButton *m_file;
    QPushButton *m_backup;
    QPlainTextEdit *m_pasted;
    QPushButton *m_example;
    QPushButton *m_preview;
    InlineNotice *m_notice;
    QPushButton *m_cancel;
};
