/*
 * Scales the check box and radio button metrics by the shared text scale and passes the rest
 * through.
 */
#include "ui/views/appstyle.h"

#include "ui/textsize.h"

#include <QApplication>

#include <cmath>

// Given a name, the proxy creates its own base style, independent of the instance that setStyle()
// replaces.
AppStyle::AppStyle()
    : QProxyStyle(QApplication::style() ? QApplication::style()->name() : QString())
{ }

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
        // A base of 13 at scale 1.5 gives 19.5, rounded to 20.
        return int(std::lround(base * TextSize::shared().scale()));
    default:
        return base;
    }
}

void useAppStyle()
{
    QApplication::setStyle(new AppStyle);
}

#include "moc_appstyle.cpp"
