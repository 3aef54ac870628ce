#pragma once

#include <QWidget>

// "12d over": how many days someone is past their stay-in-touch target, in the going-cold colour
// on a pale capsule, at its natural size (it never wraps or elides).
class OverduePill : public QWidget
{
    Q_OBJECT

public:
    explicit OverduePill(int days, QWidget *parent = nullptr);

    int days() const { return m_days; }
    void setDays(int days);
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // "1 day past your stay-in-touch target", the tooltip and the spoken label.
    static QString spokenText(int days);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_days;
};
