#pragma once

#include <QWidget>

class QLabel;
class SymbolView;

// A plain pane with a symbol, a title and a line of text: the empty state of the detail pane, and
// what stands in for a page that lives elsewhere until that page is built.
class PlaceholderPane : public QWidget
{
    Q_OBJECT

public:
    explicit PlaceholderPane(QWidget *parent = nullptr);

    void setContent(const QString &symbol, const QString &title, const QString &description = QString());
    QString title() const;
    QString description() const;

private:
    SymbolView *m_symbol;
    QLabel *m_title;
    QLabel *m_description;
};
