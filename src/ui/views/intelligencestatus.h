#pragma once

#include "ui/ondevicemodel.h"

#include <QWidget>

class QLabel;
class QHBoxLayout;

// One line under a description that says where this computer stands with the on-device model:
// "On", off with a button to turn it on, a spinner while the system prepares it, or nothing at all
// where the model is not supported (which is always the case on this platform).
class IntelligenceStatus : public QWidget
{
    Q_OBJECT

public:
    explicit IntelligenceStatus(OnDeviceModel::State state, QWidget *parent = nullptr);

    OnDeviceModel::State state() const { return m_state; }
    void setState(OnDeviceModel::State state);

private:
    void rebuild();

    OnDeviceModel::State m_state;
    QHBoxLayout *m_row;
};
