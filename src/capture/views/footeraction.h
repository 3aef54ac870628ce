#pragma once

// One button of the quick-capture panel's footer: its title in the accent colour and, beside it,
// the keys that do the same in a fainter colour ("Copy  Ctrl+Shift+C"). Both texts are shown as
// given. Borderless; the footer binds the keys.

#include <QAbstractButton>

class FooterAction : public QAbstractButton
{
    Q_OBJECT

public:
    FooterAction(const QString &title, const QString &keys, QWidget *parent = nullptr);

    QString keys() const { return m_keys; }
    // Without its keys, for a footer too narrow for them; the keys then show in the tooltip.
    void setKeysShown(bool shown);
    bool keysShown() const { return m_keysShown; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_keys;
    QString m_help;
    bool m_keysShown = true;
};
