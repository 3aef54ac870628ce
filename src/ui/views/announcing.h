#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// A view that speaks its text: once each time it comes on screen, and again whenever the text
// changes while it is on screen. Setting the same text again speaks nothing, so a redraw stays
// quiet; a text changed while the view is hidden is spoken when the view shows. Lives as the view's
// child; main thread only.
class Announcing : public QObject
{
    Q_OBJECT

public:
    // Starts announcing `text` for `view`; the view owns the result.
    static Announcing *attach(QWidget *view, const QString &text = QString());

    QString text() const { return m_text; }
    void setText(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Announcing(QWidget *view, const QString &text);

    QPointer<QWidget> m_view;
    QString m_text;
};
