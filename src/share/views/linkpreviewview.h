#pragma once

// The card under the find that shows where its link leads: a status row while loading or when
// there is no preview, a social post, or an article with its picture. Everything it shows comes
// from its LinkPreviewLoader; the page's texts are plain text, never markup.

#include <QWidget>

class LinkPreviewLoader;
class PageFetch;
class QLabel;
class ShareSession;

class LinkPreviewView : public QWidget
{
    Q_OBJECT

public:
    // `postLines`: how many lines a post's text may take.
    LinkPreviewView(ShareSession *session, int postLines, QWidget *parent = nullptr);

    LinkPreviewLoader *loader() const { return m_loader; }
    void setUrl(const QString &url);

    // What the card reads, line by line (for tests and screen readers).
    QString primaryText() const;
    QString secondaryText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void redraw();

    LinkPreviewLoader *m_loader;
    int m_postLines;
    QLabel *m_picture;
    QLabel *m_primary;
    QLabel *m_handle;
    QLabel *m_secondary;
    QLabel *m_source;
};
