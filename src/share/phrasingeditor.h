#pragma once

// The message phrasings sheet without its widgets: the phrasings one per line, counted as the user
// types, an offer to restore the built-in ones while the text differs from them, and Save, which
// stores the cleaned lines (or the built-in text when none is left) under "shareTemplate". Main
// thread only.

#include <QString>
#include <QStringList>

class Store;
struct Network;

class PhrasingEditor
{
public:
    static QString title();
    static QString help();
    static QString restoreTitle();
    static QString settingKey() { return QStringLiteral("shareTemplate"); }
    // The seven built-in phrasings joined with line feeds.
    static QString builtInText();

    // The editor as it opens: the phrasings in use, one per line.
    explicit PhrasingEditor(const Network &network);

    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    // How many lines would be kept.
    int count() const;
    // "7 phrasings in rotation".
    QString countLabel() const;
    // Whether "Restore Suggestions" shows: the raw text differs from the built-in text.
    bool offersRestore() const { return m_text != builtInText(); }
    void restore() { m_text = builtInText(); }
    // What Save stores.
    QString storedValue() const;
    // Starts the write and returns at once; a failed write is logged and otherwise dropped.
    void save(Store &store) const;

private:
    QString m_text;
};
