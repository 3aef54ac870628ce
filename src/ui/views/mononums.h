#pragma once

#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QWidget>

class QTextCursor;

// A text whose numbers, clock times and terse ages ("12", "9:41", "3d") are set in tabular
// figures, the rest in the surrounding font, for embedding in a longer text. Beside words the figures
// take the surrounding font's size and weight; a text of figures alone is at `size` × text scale. The
// text is inserted as plain text, never read as markup.
QTextDocumentFragment monoNumsText(const QString &text, double size);
// The same, inserted at the cursor with its current format for the plain runs.
void insertMonoNumsText(QTextCursor &cursor, const QString &text, double size);

// A label that shows monoNumsText in the widget's own font and text colour, and speaks terse ages
// in words to screen readers ("2y ago" reads as "2 years ago").
class MonoNums : public QWidget
{
    Q_OBJECT

public:
    MonoNums(const QString &text, double size, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    double size() const { return m_size; }
    // Off by default: one line, clipped at the edge when too narrow.
    void setWordWrap(bool wrap);
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wordWrap; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    QString m_text;
    double m_size;
    bool m_wordWrap = false;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QTextDocument m_document;
};
