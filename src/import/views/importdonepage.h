#pragma once

#include <QPointer>
#include <QWidget>

class ImportSheet;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The import sheet's last page: a check mark, what the import did as a title and a few lines, and
// the one button that closes the sheet on the people or on Keep Warm.
class ImportDonePage : public QWidget
{
    Q_OBJECT

public:
    explicit ImportDonePage(ImportSheet *sheet, QWidget *parent = nullptr);

    // The texts of the lines shown.
    QStringList lines() const;
    QPushButton *button() const { return m_button; }

    void redraw();

private:
    QPointer<ImportSheet> m_sheet;
    QLabel *m_title;
    QVBoxLayout *m_lines;
    QPushButton *m_button;
};
