#pragma once

#include <QLayout>
#include <QList>

// Lays its widgets out left to right at their ideal sizes and wraps onto further lines like words in
// a paragraph, with `spacing` points between neighbours and `lineSpacing` points between lines. A line
// always takes at least one item, which may overflow a narrow width.
class FlowLayout : public QLayout
{
    Q_OBJECT

public:
    explicit FlowLayout(double spacing, double lineSpacing, QWidget *parent = nullptr);
    ~FlowLayout() override;

    double spacingBetween() const { return m_spacing; }
    double lineSpacing() const { return m_lineSpacing; }

    void addItem(QLayoutItem *item) override;
    // Puts the widget at `index` among the items (at the end for an index out of range).
    void insertWidget(int index, QWidget *widget);
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;
    void invalidate() override;

private:
    QList<QSizeF> itemSizes() const;

    double m_spacing;
    double m_lineSpacing;
    QList<QLayoutItem *> m_items;
};
