#include "ui/views/plainmessagebox.h"

#include <QEvent>
#include <QLabel>
#include <QMessageBox>

namespace {

void makeLabelsPlain(QMessageBox *box)
{
    box->setTextFormat(Qt::PlainText);
    for (QLabel *label : box->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
}

// Makes the labels plain again each time the box is shown: the informative text's label is made
// when that text is first set, which may be after the box was made plain.
class PlainOnShow : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Polish) {
            if (auto *box = qobject_cast<QMessageBox *>(watched))
                makeLabelsPlain(box);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QMessageBox *plainMessageBox(QMessageBox *box)
{
    if (!box)
        return box;
    makeLabelsPlain(box);
    static const char *const watched = "velkaPlainOnShow";
    if (!box->property(watched).toBool()) {
        box->setProperty(watched, true);
        box->installEventFilter(new PlainOnShow(box));
    }
    return box;
}
