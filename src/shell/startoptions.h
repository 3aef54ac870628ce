#pragma once

// What a run of Velka may reach beyond its own window. A normal run reaches everything; a contained
// run (the test programs', and any copy started with "VELKA_TEST_HARNESS" in its environment, whatever
// its value) keeps its data and settings in memory and leaves the account and the desktop alone.
// The application entry reads the environment once and hands the options down; nothing below it
// asks again.
struct StartOptions
{
    // The in-memory database, which is never a first run (no welcome is owed).
    bool throwawayData = false;
    // The settings, the first-run flags and the text size in memory: the settings file is never read
    // or written.
    bool settingsInMemory = false;
    // Claims this user's one running copy; a second copy hands its addresses over and ends.
    bool singleInstance = true;
    // Puts the main window back where the last run left it.
    bool restoresWindowState = true;
    // The long-lived services, the intents on the session bus, the key kept in the keyring and the
    // global hot key.
    bool startsServices = true;
    // Finishes a removal of everything that was cut short, removes the restore points and backup
    // scratch folders of ended runs, and removes the files at the end of a removal.
    bool tidiesTheAccount = true;
    // The tray icon, the registration with the desktop, the crash-report offer, a window for a refused
    // share started from a file manager, and ending a start without its window that couldn't open the
    // data (nobody would see it).
    bool reachesTheDesktop = true;

    static StartOptions normal() { return {}; }
    static StartOptions contained();
    // Normal, or contained when the environment holds "VELKA_TEST_HARNESS".
    static StartOptions fromEnvironment();
};
