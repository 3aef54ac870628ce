#pragma once

// The new-idea line of the touch composer: a light bulb, "New idea: …" in the accent text colour
// and, when the idea has a place on the Keep Warm board, "Show in Keep Warm".

#include "history/newideanotice.h"

#include <QWidget>

#include <optional>

class MonoNums;
class SymbolView;
class TextAction;

class NewIdeaNoticeView : public QWidget
{
    Q_OBJECT

public:
    explicit NewIdeaNoticeView(QWidget *parent = nullptr);

    // Shows the notice; nothing hides it.
    void setNotice(const std::optional<NewIdeaNotice> &notice);
    const std::optional<NewIdeaNotice> &notice() const { return m_notice; }
    TextAction *showButton() const { return m_show; }
    QString text() const;

Q_SIGNALS:
    void showRequested(const Store::BoardTarget &target);

private:
    std::optional<NewIdeaNotice> m_notice;
    SymbolView *m_symbol;
    MonoNums *m_text;
    TextAction *m_show;
};
