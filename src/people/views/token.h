#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;
class SymbolView;

// One tag or circle as a chip: a tag filled, a circle outlined with a people symbol; the name as
// given (elided when very long), an optional open action on the name, and a small remove button
// when asked for. Its context menu and its screen-reader action remove it even when the button is
// hidden.
class Token : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { tag, circle };

    Token(Kind kind, const QString &name, bool alwaysShowRemove, std::function<void()> onOpen,
        std::function<void()> onRemove, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    QString name() const { return m_name; }
    bool showsRemove() const;
    // The entries of the context menu, in order.
    QStringList menuTitles() const;
    void remove();

    // The widest a chip grows, in points, before its name is elided.
    static constexpr int maximumWidth = 320;

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    Kind m_kind;
    QString m_name;
    std::function<void()> m_onOpen;
    std::function<void()> m_onRemove;
    QToolButton *m_remove = nullptr;
};
