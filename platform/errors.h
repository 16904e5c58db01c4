#pragma once
// Windows' system error codes, as numbers: the simulated PC reports the same values that
// Windows does, so the program's messages and tests see one set of codes.
#include <cstdint>

namespace platform {

enum SystemError : std::uint32_t {
    kErrorSuccess = 0,
    kErrorInvalidFunction = 1,
    kErrorFileNotFound = 2,
    kErrorPathNotFound = 3,
    kErrorAccessDenied = 5,
    kErrorInvalidHandle = 6,
    kErrorNotEnoughMemory = 8,
    kErrorInvalidData = 13,
    kErrorInvalidDrive = 15,
    kErrorNoMoreFiles = 18,
    kErrorWriteProtect = 19,
    kErrorNotReady = 21,
    kErrorCrc = 23,
    kErrorBadLength = 24,
    kErrorSectorNotFound = 27,
    kErrorGenFailure = 31,
    kErrorSharingViolation = 32,
    kErrorLockViolation = 33,
    kErrorNotSupported = 50,
    kErrorDevNotExist = 55,
    kErrorFileExists = 80,
    kErrorInvalidParameter = 87,
    kErrorDiskFull = 112,
    kErrorCallNotImplemented = 120,
    kErrorSemTimeout = 121,
    kErrorInsufficientBuffer = 122,
    kErrorInvalidName = 123,
    kErrorModNotFound = 126,
    kErrorProcNotFound = 127,
    kErrorNegativeSeek = 131,
    kErrorDirNotEmpty = 145,
    kErrorNotLocked = 158,
    kErrorBadPathname = 161,
    kErrorAlreadyExists = 183,
    kErrorMoreData = 234,
    kErrorNoMoreItems = 259,
    kErrorDirectory = 267,
    kErrorMrMidNotFound = 317,  // no message text for the code
    kErrorOperationAborted = 995,
    kErrorIoPending = 997,
    kErrorUnrecognizedVolume = 1005,
    kErrorNoToken = 1008,
    kErrorKeyDeleted = 1018,
    kErrorServiceAlreadyRunning = 1056,
    kErrorServiceDoesNotExist = 1060,
    kErrorServiceNotActive = 1062,
    kErrorServiceMarkedForDelete = 1072,
    kErrorServiceExists = 1073,
    kErrorNoMediaInDrive = 1112,
    kErrorIoDevice = 1117,
    kErrorDeviceNotConnected = 1167,
    kErrorInvalidUserBuffer = 1784,
    // Setup API
    kErrorWrongInfStyle = 0xE0000100u,
    kErrorSectionNotFound = 0xE0000101u,
    kErrorLineNotFound = 0xE0000102u,
    kErrorNoSuchDevinst = 0xE000020Bu,
};

}  // namespace platform
