#pragma once

#include <QStringList>
#include <QTranslator>

class QWidget;

// A translation into a made-up language: every text that goes through the translation functions
// comes back wrapped in «…» ("«Welcome to Velka»"), so a test can see which of a view's texts
// bypass them. It is installed over every other translator for as long as it lives.
class PseudoTranslation : public QTranslator
{
public:
    PseudoTranslation();
    ~PseudoTranslation() override;

    QString translate(
        const char *context, const char *sourceText, const char *disambiguation, int n) const override;
    bool isEmpty() const override { return false; }

    // Whether a text is wrapped whole, as a translated text is.
    static bool isWrapped(const QString &text);
    // The texts a person reads in a widget and the widgets it shows, that are not wrapped: labels,
    // buttons, check boxes, group boxes, line edits' placeholders, tool tips, accessible names and
    // the window title.
    static QStringList unwrappedTexts(const QWidget &widget);
};
