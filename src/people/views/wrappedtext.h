#pragma once

#include <QHash>
#include <QTextEdit>

// Selectable plain text that wraps to its width, breaking inside a word when a word alone is wider
// than the line, and is exactly as tall as its lines: a long note, a name without spaces or a
// right-to-left line never widens the page or gets cut off. The text is never read as markup.
//
// Laying a text out costs with its length, and a stored text may be megabytes long (an import that
// went wrong); so only its first screenfuls are laid out, ending in an ellipsis, and showMore()
// lays out more of it, up to a bound no page needs to pass.
class WrappedText : public QTextEdit
{
    Q_OBJECT

public:
    WrappedText(
        const QString &text, double points, QFont::Weight weight = QFont::Normal, QWidget *parent = nullptr);

    // How much of a text is shown at first, and the most showMore() ever shows, in code units.
    static constexpr qsizetype firstShown = 3000;
    static constexpr qsizetype mostShown = 250 * 1000;

    QString text() const { return m_text; }
    void setText(const QString &text);
    // Whether only the start of the text is shown, and more of it can be.
    bool canShowMore() const;
    // Shows four times as much of the text, within mostShown.
    void showMore();
    void setAlignment(Qt::Alignment alignment);
    // Sets the numbers of the text in tabular figures at `points`, so digits line up.
    void setMono(double points);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    // More or less of the text can now be shown.
    void cutChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void restyle();
    void fill();
    void forgetHeights();

    QString m_text;
    // The code units of m_text laid out.
    qsizetype m_shown = firstShown;
    double m_points;
    QFont::Weight m_weight;
    bool m_mono = false;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    // Heights by width, since layouts ask again and again and a long text takes a while to lay out.
    mutable QHash<int, int> m_heights;
    mutable QTextDocument *m_measure = nullptr;
};
