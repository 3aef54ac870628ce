#pragma once

#include <QString>

#include <functional>

class Outreach;
class QPushButton;
class QWidget;
struct KeepWarmPageContext;

// The "Not Now" of a Keep Warm page that sets its idea aside for good (a find, a new job): a plain
// button whose help says the undo brings the idea back. A press makes the page's Outreach from the
// board of that moment and hands it to `action`, which does the setting aside.
QPushButton *notNowButton(const KeepWarmPageContext &context, std::function<void(const Outreach &)> action,
    QWidget *parent = nullptr);

// "Won’t suggest this again (Ctrl+Z brings it back)".
QString notNowHelp();
