#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class EditField;
class FlowLayout;
class QToolButton;

// The circles of a person as chips, with an "Add to Circle" menu of the known and suggested circle
// names they are not in yet and "New Circle…", which turns into a name field (Return adds, Escape
// or leaving it discards). It calls its owner to add or remove; it never writes the person.
class CirclesField : public QWidget
{
    Q_OBJECT

public:
    // `editing` shows a remove button on every chip; `onOpen`, when given, opens a circle's people.
    CirclesField(bool editing, std::function<void(const QString &)> onOpen, QWidget *parent = nullptr);

    // Rebuilds only when something differs, so an open name field keeps what is typed.
    void setCircles(const QStringList &circles, const QStringList &known, const QStringList &suggested);
    QStringList offered() const;
    bool isNaming() const { return m_naming; }
    // The menu's entries, in order, as they read ("" for the divider).
    QStringList menuTitles() const;
    EditField *nameField() const { return m_nameField; }
    void startNaming();
    void submitName();
    void cancelNaming();

Q_SIGNALS:
    void addRequested(const QString &name);
    void removeRequested(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();

    bool m_editing;
    std::function<void(const QString &)> m_onOpen;
    QStringList m_circles;
    QStringList m_known;
    QStringList m_suggested;
    bool m_naming = false;
    bool m_built = false;
    FlowLayout *m_flow;
    QToolButton *m_menuButton;
    EditField *m_nameField;
};
