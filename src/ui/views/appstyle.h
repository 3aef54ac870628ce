#pragma once

#include <QProxyStyle>

// The desktop's style with the look's sizes: check boxes and radio buttons grow with the text
// size, so a box stays in proportion to its label at 150 % as at 100 %.
class AppStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Wraps the application's current style.
    AppStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
        const QWidget *widget = nullptr) const override;
};

// Makes AppStyle the application's style. Called once at start-up, after useAppFont().
void useAppStyle();
