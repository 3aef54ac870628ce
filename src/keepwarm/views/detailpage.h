#pragma once

#include <QScrollArea>

class QVBoxLayout;

// The scrolling column every Keep Warm page sits in: its sections stacked 24 points apart,
// 28 points in from the sides and 24 from the top and bottom, at most 640 points wide margins
// included, kept at the leading side of a wider pane. The column never scrolls sideways: what is
// too wide wraps or elides.
class DetailPage : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int maxWidth = 640;
    static constexpr int sidePadding = 28;
    static constexpr int endPadding = 24;
    static constexpr int sectionSpacing = 24;

    explicit DetailPage(QWidget *parent = nullptr);

    // Appends a section (the page takes it over), or puts it at `index` among the sections.
    void addSection(QWidget *section);
    void insertSection(int index, QWidget *section);
    // Takes the section out and deletes it.
    void removeSection(QWidget *section);
    QList<QWidget *> sections() const;
    // The padded column that holds the sections.
    QWidget *column() const { return m_column; }

private:
    QWidget *m_column;
    QVBoxLayout *m_layout;
};
