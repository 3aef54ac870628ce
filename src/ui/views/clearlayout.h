#pragma once

#include <QList>

class QLayout;
class QWidget;

// How the widgets taken out of a layout are freed: at once, when the caller is not running from one
// of them; or hidden at once and deleted once control is back in the event loop, when one of them may
// be the button whose click is being handled.
enum class ClearedWidgets { deletedNow, deletedLater };

// Takes every item out of `layout` and frees it: its widgets as `widgets` says, nested layouts
// emptied the same way and freed. The widgets in `keep` are only taken out of the layout: they stay
// as they are, for the caller to place again.
void clearLayout(QLayout *layout, ClearedWidgets widgets, const QList<const QWidget *> &keep = {});
