#pragma once

#include <QWidget>

class QPainter;

// "strong match", "good match" or "worth a shot" for a score, in the medium face at 11 points, at its
// natural size; only a strong match is in the primary text colour.
class StrengthWord : public QWidget
{
    Q_OBJECT

public:
    explicit StrengthWord(int score, QWidget *parent = nullptr);

    int score() const { return m_score; }
    void setScore(int score);
    QString text() const;

    static QFont font();
    // The word's natural size at the current text size.
    static QSize sizeFor(int score);
    // Draws the word of `score` left-aligned and vertically centred in `box`, in the text colours of
    // `widget` (the application's when none); returns the width drawn.
    static int paint(QPainter *painter, const QRect &box, int score, const QWidget *widget);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_score;
};
