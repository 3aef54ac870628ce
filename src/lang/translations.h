#pragma once

class QCoreApplication;

// The interface's texts in the user's language. Velka is written in English; its English
// translation holds only the plural forms ("%n people"), so it is always installed first and a
// translation for the user's language, where Velka has one, over it. Every program installs them
// right after making its application object, and so does every test program.
namespace Translations {

void install(QCoreApplication &app);

} // namespace Translations
