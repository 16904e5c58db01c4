#pragma once
// The files in the root directory of a FAT12, FAT16 or FAT32 volume, read and written from
// the on-disk format: 8.3 names, attributes, cluster chains in every copy of the FAT, and the
// FAT32 free-cluster count. Long-name entries are passed over (and removed with their file).
// Nothing is kept between calls: each operation reads what it needs and writes what it
// changed before it returns, so the volume on the disk is always what a reader sees.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/fat/sector_volume.h"

namespace sim {

enum class FatType : uint8_t { kFat12, kFat16, kFat32 };

enum class FatResult : uint8_t {
    kOk,
    kNotFat,         // the boot sector describes no FAT volume (unformatted, erased, damaged)
    kIoError,        // a sector could not be transferred
    kNotFound,
    kBadName,        // not an 8.3 name
    kIsFolder,       // the name belongs to a folder or the volume label
    kDirectoryFull,  // the fixed root directory of FAT12/16 has no free entry
    kVolumeFull,     // not enough free clusters
    kDamaged,        // a cluster chain leads outside the volume, into a free cluster or round
};

// Directory entry attributes.
constexpr uint8_t kFatReadOnly = 0x01;
constexpr uint8_t kFatHidden = 0x02;
constexpr uint8_t kFatSystem = 0x04;
constexpr uint8_t kFatVolumeLabel = 0x08;
constexpr uint8_t kFatDirectory = 0x10;
constexpr uint8_t kFatArchive = 0x20;

struct FatFile {
    std::string name;  // "NAME.EXT" as stored
    uint8_t attributes = 0;
    uint32_t firstCluster = 0;
    uint32_t size = 0;
};

// A local date and time for the entries written (stored to two seconds).
struct FatTime {
    int year = 1980;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class FatVolume {
public:
    explicit FatVolume(SectorVolume& sectors) : m_sectors(sectors) {}
    FatVolume(const FatVolume&) = delete;
    FatVolume& operator=(const FatVolume&) = delete;

    // Reads and checks the boot sector; every other operation needs it first. The type is
    // decided as Windows' FAT driver does: FAT32 when the boot sector gives no 16-bit FAT
    // size, else FAT12 below 4087 clusters and FAT16 from there on.
    FatResult Mount();
    FatType Type() const { return m_type; }
    uint32_t ClusterCount() const { return m_clusterCount; }
    uint32_t ClusterBytes() const { return m_bytesPerSector * m_sectorsPerCluster; }

    // The files and folders of the root directory, in directory order.
    FatResult List(std::vector<FatFile>* files);
    // name: 8.3, in any case.
    FatResult Find(const std::string& name, FatFile* file);
    FatResult ReadFile(const std::string& name, std::vector<uint8_t>* data);
    // Creates the file, or replaces the contents and attributes of a file of that name.
    FatResult WriteFile(const std::string& name, const std::vector<uint8_t>& data, uint8_t attributes,
                        const FatTime& written);
    // Keeps the folder bit; the other attributes become `attributes` (read-only, hidden,
    // system, archive).
    FatResult SetAttributes(const std::string& name, uint8_t attributes);
    // Marks the entry and its long-name entries deleted and frees the file's clusters.
    FatResult Remove(const std::string& name);

private:
    class Sectors;
    struct Slot;

    FatResult Scan(Sectors& cache, const uint8_t shortName[11], std::vector<Slot>* slots, int* found);
    FatResult FindEntry(Sectors& cache, const std::string& name, std::vector<Slot>* slots, int* found);
    FatResult RootSectors(Sectors& cache, std::vector<uint64_t>* sectors);
    bool GetEntry(Sectors& cache, uint32_t cluster, uint32_t* value);
    bool SetEntry(Sectors& cache, uint32_t cluster, uint32_t value);
    FatResult Chain(Sectors& cache, uint32_t first, std::vector<uint32_t>* clusters);
    // Frees the chain as far as it is sound; the number of clusters freed.
    bool FreeChain(Sectors& cache, uint32_t first, uint32_t* freed);
    FatResult FindFree(Sectors& cache, uint32_t count, std::vector<uint32_t>* clusters);
    FatResult LinkChain(Sectors& cache, const std::vector<uint32_t>& clusters);
    FatResult AdjustFreeCount(Sectors& cache, int64_t change, uint32_t lastAllocated);
    uint64_t FirstSectorOf(uint32_t cluster) const;
    uint32_t EndOfChain() const;
    bool IsEndOfChain(uint32_t value) const;
    FatResult Commit(Sectors& cache);

    SectorVolume& m_sectors;
    bool m_mounted = false;
    FatType m_type = FatType::kFat12;
    uint32_t m_bytesPerSector = 0;
    uint32_t m_sectorsPerCluster = 0;
    uint32_t m_reservedSectors = 0;
    uint32_t m_fatCount = 0;
    uint32_t m_fatSectors = 0;
    uint32_t m_rootEntries = 0;      // FAT12/16
    uint32_t m_rootCluster = 0;      // FAT32
    uint32_t m_fsInfoSector = 0;     // FAT32; 0 for none
    uint64_t m_firstRootSector = 0;  // FAT12/16
    uint64_t m_firstDataSector = 0;
    uint32_t m_clusterCount = 0;
};

}  // namespace sim
