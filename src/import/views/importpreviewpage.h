#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class ImportPreviewModel;
class ImportSheet;
class InlineNotice;
class MonoNums;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The import sheet's preview: how many people were found and where, the filter with the tick-all
// box, the table in which every name can be fixed, the options of the import with the note about
// the stay-in-touch target, and the footer with Back, Cancel and the import button.
class ImportPreviewPage : public QWidget
{
    Q_OBJECT

public:
    explicit ImportPreviewPage(ImportSheet *sheet, QWidget *parent = nullptr);

    void redraw();

    // The table's column widths, by column, for a table `room` pixels wide (0: not laid out yet)
    // whose widest phone or address needs `reach` pixels: each between its least and ideal width,
    // the phone or address first, all within the room where the least widths allow.
    using ColumnWidths = QList<int>;
    static ColumnWidths columnWidths(int room, int reach);

Q_SIGNALS:
    void cancelled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitColumns();
    int reachWidth() const;

    QPointer<ImportSheet> m_sheet;
    MonoNums *m_found;
    QLabel *m_source;
    MonoNums *m_summary;
    QCheckBox *m_tickAll;
    QLineEdit *m_filter;
    QTableView *m_table;
    ImportPreviewModel *m_model;
    QCheckBox *m_suggestTags;
    QComboBox *m_cadence;
    QCheckBox *m_sample;
    QCheckBox *m_jobs;
    QLabel *m_note;
    QPushButton *m_back;
    InlineNotice *m_notice;
    QPushButton *m_cancel;
    QPushButton *m_primary;
};
