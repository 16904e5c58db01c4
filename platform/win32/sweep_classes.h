/*
 * Declares the Win32 classes behind the clean-up library's seam: registry editing, device sets,
 * INF files, services, file search and deletion with text logging, and host queries. Every string
 * they take is a narrow char string, and the registry class returns Windows status codes as int32
 * values.
 */
#pragma once
// The Win32 implementations of the clean-up library's seam; each forwards to the ANSI call.
#include "platform/sweep.h"

namespace platform {
namespace win32 {

// Unlike RegistryRead, this class also writes and deletes. Its EnumKey fills a caller-owned char
// buffer whose size is passed in, rather than a string.
class SweepRegistry final : public ISweepRegistry {
public:
    std::int32_t OpenKey(RegKey parent, const char* subKey, std::uint32_t access,
                         RegKey* key) override;
    std::int32_t EnumKey(RegKey key, std::uint32_t index, char* name, std::uint32_t size) override;
    std::int32_t QueryValue(RegKey key, const char* name, std::uint32_t* type, void* data,
                            std::uint32_t* size) override;
    std::int32_t QuerySubKeyCount(RegKey key, std::uint32_t* count) override;
    std::int32_t SetValue(RegKey key, const char* name, std::uint32_t type, const void* data,
                          std::uint32_t size) override;
    std::int32_t DeleteKey(RegKey key, const char* subKey) override;
    std::int32_t DeleteValue(RegKey key, const char* name) override;
    std::int32_t FlushKey(RegKey key) override;
    std::int32_t CloseKey(RegKey key) override;
};

// A device is named by its set handle and an index, and each call that needs one looks the element
// up again by that index. GetClassDevs takes the class GUID as braced text, or null for no class.
class SweepDevices final : public ISweepDevices {
public:
    Handle GetClassDevs(const char* classGuid, const char* enumerator, std::uint32_t flags) override;
    bool EnumDeviceInfo(Handle set, std::uint32_t index) override;
    bool GetDeviceRegistryProperty(Handle set, std::uint32_t index, std::uint32_t property,
                                   std::uint32_t* type, void* buffer, std::uint32_t size,
                                   std::uint32_t* required) override;
    bool RemoveDevice(Handle set, std::uint32_t index) override;
    bool DestroyDeviceInfoList(Handle set) override;
};

class SweepInf final : public ISweepInf {
public:
    Handle OpenInfFile(const char* path) override;
    // FindFirstLine fills an InfContext that FindNextLine and GetLineText then take, so each line
    // is reached through that context.
    bool FindFirstLine(Handle inf, const char* section, InfContext* context) override;
    bool FindNextLine(InfContext* context) override;
    bool GetLineText(const InfContext& context, char* buffer, std::uint32_t size,
                     std::uint32_t* required) override;
    void CloseInfFile(Handle inf) override;
    bool CopyOemInf(const char* sourcePath, const char* mediaLocation, std::uint32_t mediaType,
                    std::uint32_t copyStyle) override;
};

class SweepServices final : public ISweepServices {
public:
    Handle OpenManager(std::uint32_t access) override;
    // CreateService takes the whole ServiceDefinition record. GetDisplayName takes its buffer size
    // by pointer.
    Handle CreateService(Handle manager, const ServiceDefinition& definition) override;
    Handle OpenService(Handle manager, const char* name, std::uint32_t access) override;
    bool StartService(Handle service) override;
    bool StopService(Handle service) override;
    bool DeleteService(Handle service) override;
    bool GetDisplayName(Handle manager, const char* name, char* buffer,
                        std::uint32_t* size) override;
    bool CloseServiceHandle(Handle handle) override;
};

class SweepFiles final : public ISweepFiles {
public:
    // FindFirstFile and FindNextFile return each match's name through a std::string. The handle
    // from FindFirstFile is closed with FindClose, and files opened by OpenTextForAppend are
    // closed with CloseText.
    Handle FindFirstFile(const char* pattern, std::string* name) override;
    bool FindNextFile(Handle find, std::string* name) override;
    bool FindClose(Handle find) override;
    bool DeleteFile(const char* path) override;
    bool RemoveDirectory(const char* path) override;
    Handle OpenTextForAppend(const char* path) override;
    bool WriteText(Handle file, const char* text) override;
    bool CloseText(Handle file) override;
};

class SweepHost final : public ISweepHost {
public:
    OsVersion GetVersion() override;
    std::uint32_t GetWindowsDirectory(char* buffer, std::uint32_t size) override;
    std::uint32_t FormatSystemMessage(std::uint32_t error, char* buffer,
                                      std::uint32_t size) override;
    void OutputDebugString(const char* text) override;
    std::uint32_t GetLastError() override;
};

}  // namespace win32
}  // namespace platform
