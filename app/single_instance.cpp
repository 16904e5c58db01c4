/*
 * Builds a mutex name from the configured program file name, SCSI vendor and SCSI product. After
 * creating the mutex, it reads the last error to tell a first instance from a later one.
 */
#include "app/single_instance.h"

#include <string>

#include "app/config_info.h"
#include "app/status.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace {

// The SCSI identity is ASCII, which every ANSI code page widens unchanged.
std::wstring WidenAscii(const std::string& text) {
    std::wstring wide;
    // Each byte is widened through unsigned char, so a byte above 0x7F becomes the same code unit
    // instead of a negative value.
    for (char c : text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return wide;
}

std::wstring LockName(const CBvConfigInfo& config) {
    std::wstring program;
    std::string vendor;
    std::string product;
    config.GetProgramFileName(program);
    config.GetScsiVendor(vendor);
    config.GetScsiProduct(product);
    return program + WidenAscii(vendor) + WidenAscii(product);
}

}  // namespace

int32_t CheckSingleInstance(const CBvConfigInfo& config) {
    const platform::Handle lock = platform::Kernel().CreateMutex(false, LockName(config));
    if (lock == platform::kNullHandle) return ERR_INSTANCE_LOCK;
    // The create succeeds for a later instance too; only the last error, read straight after it,
    // marks the lock as existing, so no other call may come in between.
    if (platform::System().GetLastError() == platform::kErrorAlreadyExists) return ERR_INSTANCE_EXISTS;
    return ERR_OK;
}
