#pragma once
// CBvDevice: the base of the player as a device, in mass-storage mode (CBvUsbMscDev) and in
// recovery mode (CBvRecoveryDev): both keep the engine that owns them.
#include <string>

#include "app/base.h"

class CBvUpdater;

class CBvDevice : public CBvBase {
public:
    CBvDevice(CBvUpdater* engine, std::string objectName) : CBvBase(std::move(objectName)), m_engine(engine) {}

    CBvDevice(const CBvDevice&) = delete;
    CBvDevice& operator=(const CBvDevice&) = delete;

protected:
    CBvUpdater* m_engine;
};
