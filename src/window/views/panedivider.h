#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

// The thin line between the list pane and the detail pane. Dragging it sets the list width within
// 290 … 440 points, a double-click goes back to 340, and assistive technologies reach it as an
// adjustable control ("List width", in steps of 20 points). It reads the width it starts from
// through `read` (a query the workspace answers) and says each width it chooses with
// listWidthChosen(), already clamped; the workspace stores and remembers it.
class PaneDivider : public QWidget
{
    Q_OBJECT

public:
    static constexpr double minWidth = 290;
    static constexpr double maxWidth = 440;
    static constexpr double standardWidth = 340;
    static constexpr double accessibilityStep = 20;

    explicit PaneDivider(std::function<double()> read, QWidget *parent = nullptr);

    static double clamped(double width);
    double listWidth() const { return m_read(); }
    // "340 points": the width rounded toward zero.
    QString accessibleValue() const;
    void increment();
    void decrement();

    // The drag, measured from the width at its beginning.
    void dragBy(double translation);
    void endDrag();
    void resetWidth();

    QSize sizeHint() const override;

Q_SIGNALS:
    // The width a drag, a double-click or a step chose; the receiver stores it before the divider
    // reads it back.
    void listWidthChosen(double width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void store(double width);

    std::function<double()> m_read;
    std::optional<double> m_start;
    std::optional<double> m_pressX;
};
