#pragma once

#include "commands/bar/commandbar.h"

#include <QWidget>

class CommandRowModel;
class QLabel;
class QLineEdit;
class QListView;

// The command bar's panel: the search field, the sections of rows under it (scrolling past 400
// points) or the sentence that nothing matched, driven from the keyboard: Return runs the current
// row, the arrows and Ctrl+N / Ctrl+P move it, Tab stays in the field, Escape closes the bar. A
// click runs a row. Made afresh each time the bar opens.
class CommandBarPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 580;
    static constexpr int maxListHeight = 400;

    CommandBarPanel(CommandEnvironment env, QWidget *parent = nullptr);

    CommandBar *bar() const { return m_bar; }
    QLineEdit *field() const { return m_field; }
    QListView *list() const { return m_list; }
    QLabel *emptyText() const { return m_empty; }

    // 580 points wide; with larger text, as wide as the field's placeholder needs, but never wider
    // than the window leaves room for (`room`, 0 for no bound).
    static int widthFor(int placeholderWidth, int glyph, int room);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void update();
    void applyFonts();
    int listHeight() const;

    CommandEnvironment m_env;
    CommandBar *m_bar;
    CommandRowModel *m_model;
    QLineEdit *m_field;
    QWidget *m_divider;
    QListView *m_list;
    QLabel *m_empty;
    QLabel *m_glass;
    QString m_spokenCurrent;
};
