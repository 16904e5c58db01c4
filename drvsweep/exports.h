#pragma once
// The 15 functions the product's installer calls: ANSI strings, Windows' standard calling
// convention (the callee removes its arguments), exported by their plain names (drvsweep.def).
// BOOL results are 1 or 0; the table indexes are those FindLegacyPlayers returns.
#include <cstdint>

#ifdef _WIN32
#define DRVSWEEP_CALL __stdcall
#else
#define DRVSWEEP_CALL
#endif

extern "C" {

// NT family: 1 when the service exists but cannot be opened or deleted (it is stopped and
// deleted otherwise). Windows 95 family: 1 when the recovery-mode driver's class key was found
// for the name "bvmp3rec" (and removed).
std::int32_t DRVSWEEP_CALL CheckServiceName(const char* serviceName);
// Appends the "Microsoft" model lines of infPath and the player's hardware id to outPath under
// the generic USB description; 1 when outPath could be opened.
std::int32_t DRVSWEEP_CALL CopyBvumsInfVIDPIDs(const char* infPath, const char* outPath);
// 1 with the first installed legacy player's table index and name (name: at least 128 bytes).
std::int32_t DRVSWEEP_CALL FindLegacyPlayers(std::uint16_t* index, char* name);
// 0 once the filter service exists, or the system error that kept it from being created.
std::uint32_t DRVSWEEP_CALL InstallFilter(const char* serviceName, const char* driverPath);
// Copies folder + infName into the system's INF store, never over a copy; 0 or -1.
std::int32_t DRVSWEEP_CALL RegisterInf(const char* folder, const char* infName);
// Removes the devices of one type whose hardware id begins with prefix; 1 when the thread's
// last system error is non-zero at the end.
std::int32_t DRVSWEEP_CALL RemoveDeviceForDeviceType(const char* prefix, std::uint32_t type);
// This player's devices on the Windows 95 family and NT 4.0; 0.
std::int32_t DRVSWEEP_CALL RemoveDeviceRegEntries(void);
// Deletes the filter service; 0, or the system error. driverPath is not used.
std::uint32_t DRVSWEEP_CALL RemoveFilter(const char* serviceName, const char* driverPath);
// The installed software of one legacy player (index: low 16 bits); name may be rewritten; 1.
std::int32_t DRVSWEEP_CALL RemoveInstalledLegacyPlayer(std::uint32_t index, char* name);
// The legacy drivers, their services and device classes; 1.
std::int32_t DRVSWEEP_CALL RemoveLegacyPlayerDrivers(void);
// The legacy player's shell extension; 1.
std::int32_t DRVSWEEP_CALL RemoveLegacyPlayerHook(void);
// The devices and enumeration keys of one legacy player; 0.
std::int32_t DRVSWEEP_CALL RemoveLegacyPlayerRemnants(std::uint32_t index);
// Start-menu order and application path entries of this product; 1.
std::int32_t DRVSWEEP_CALL RemovePlayerRemnants(const char* name);
// The volume and removable-media entries of this player; 0.
std::int32_t DRVSWEEP_CALL RemoveVolumeRegEntries(void);
// Replaces an existing copy in the INF store with a newer or equal one; 0 or -1.
std::int32_t DRVSWEEP_CALL UpdateInf(const char* folder, const char* infName);

}  // extern "C"
