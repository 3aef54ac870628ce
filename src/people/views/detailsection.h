#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

// A titled section of a page: a small heading, a hairline under it and one under every row, the
// last one included. The rows carry their own space above and below.
class DetailSection : public QWidget
{
    Q_OBJECT

public:
    explicit DetailSection(const QString &title, QWidget *parent = nullptr);

    QString title() const;
    // Adds a row and the hairline under it.
    void addRow(QWidget *row);
    // The same for many rows with one layout pass: a row shown in a visible section lays out the
    // whole page above it again, so the section is hidden while they are added.
    void addRows(const QList<QWidget *> &rows);
    // Removes every row (deleting it) except those in `keep`, which are only taken out.
    void clearRows(const QList<QWidget *> &keep = {});
    int rowCount() const { return m_rows.size(); }
    QList<QWidget *> rows() const { return m_rows; }

private:
    QLabel *m_title;
    QVBoxLayout *m_layout;
    QList<QWidget *> m_rows;
    QList<QWidget *> m_rules;
};
