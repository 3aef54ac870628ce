#pragma once

#include "ui/ondevicemodel.h"

#include <QDialog>

#include <functional>

class Onboarding;
class QLabel;
class QPushButton;
class QVBoxLayout;
class IntelligenceStatus;

// One point of the welcome: a symbol, a title, a sentence or two and an optional accessory below.
class WelcomePoint : public QWidget
{
    Q_OBJECT

public:
    WelcomePoint(const QString &symbol, const QString &title, const QString &text,
        QWidget *accessory = nullptr, QWidget *parent = nullptr);
};

// The first thing a new user sees: what Velka does in four points, where this computer stands with
// the on-device model, a word about the made-up sample people, and two ways on. Shown while
// `Onboarding::showsWelcome` is true; closing it in any way lowers the flag.
class WelcomeSheet : public QDialog
{
    Q_OBJECT

public:
    // `startImport` opens the import sheet (the window's import request); it runs a moment after
    // "Bring In My People…" so the welcome has closed first. `readIntelligence` answers the model's
    // state (OnDeviceModel::current unless a test gives another).
    WelcomeSheet(Onboarding &onboarding, int sampleCount, std::function<void()> startImport,
        QWidget *parent = nullptr,
        std::function<OnDeviceModel::State()> readIntelligence = &OnDeviceModel::current);

    OnDeviceModel::State intelligence() const { return m_intelligence; }
    // The made-up people now there: the line about them follows the people as they change, and
    // goes when there are none.
    void setSampleCount(int sampleCount);
    // The count the line names: the made-up people while they are the only ones; none once the
    // user has people of their own, when "They go when you import your own." is no longer so.
    static int sampleLineCount(int sampleCount, int peopleCount);
    // Reads the model's state again, as when the application becomes active.
    void refreshIntelligence();

    QPushButton *lookAroundButton() const { return m_lookAround; }
    QPushButton *bringInButton() const { return m_bringIn; }

    // How long the import waits for the welcome to close (0.35 seconds).
    void setImportDelay(int milliseconds) { m_importDelay = milliseconds; }

private:
    void buildPoints();
    void fitHeight();
    void bringInPeople();

    Onboarding &m_onboarding;
    std::function<void()> m_startImport;
    std::function<OnDeviceModel::State()> m_readIntelligence;
    OnDeviceModel::State m_intelligence;
    QVBoxLayout *m_points = nullptr;
    QPushButton *m_lookAround = nullptr;
    QPushButton *m_bringIn = nullptr;
    QLabel *m_sampleLine = nullptr;
    QTimer *m_tick = nullptr;
    int m_importDelay = 350;
};
