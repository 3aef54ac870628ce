#pragma once

#include <QPushButton>

// A small text button of the forms: its title in the warm text colour, medium weight at a size
// (points × text scale), no bezel. The title is shown as given.
class TextAction : public QPushButton
{
    Q_OBJECT

public:
    TextAction(const QString &title, double size, QWidget *parent = nullptr);

    double pointSize() const { return m_size; }

protected:
    bool event(QEvent *event) override;

private:
    void restyle();

    double m_size;
};
