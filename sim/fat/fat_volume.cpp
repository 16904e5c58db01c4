/*
 * Reads and writes the files of a FAT volume's root directory straight from its sectors. Mount
 * parses the boot sector once into geometry fields that every later call relies on, and nothing
 * else works until it succeeds. Each public operation then builds its own Sectors cache, reads FAT
 * and directory sectors through it, and writes all its changes back in one Commit before it
 * returns. Scan turns the root directory into Slots; GetEntry and SetEntry read and patch FAT
 * entries of any width; Chain, FreeChain, FindFree and LinkChain build on those. WriteFile writes
 * file contents straight to the volume, outside the cache.
 */
#include "sim/fat/fat_volume.h"

#include <algorithm>
#include <map>
#include <set>

#include "sim/fat/short_name.h"
#include "sim/pc/bytes.h"

namespace sim {

namespace {

// Directory entries are 32 bytes each, so a 512-byte sector holds 16.
constexpr uint32_t kEntrySize = 32;
// A first name byte of this value marks a deleted entry; a name that really begins with it is
// stored as 0x05, which Scan matches back.
constexpr uint8_t kDeleted = 0xE5;
// IsLongName masks off the two top attribute bits before comparing with this.
constexpr uint8_t kLongNameAttributes = 0x0F;
// Only these four bits come from callers; the folder and volume-label bits are never taken from
// their attributes.
constexpr uint8_t kSettableAttributes = kFatReadOnly | kFatHidden | kFatSystem | kFatArchive;
// FAT32 entries use the low 28 bits; the top four are reserved.
constexpr uint32_t kFat32Mask = 0x0FFFFFFF;
// Windows' FAT driver reads a volume with fewer clusters as FAT12, whatever it says of itself.
constexpr uint32_t kFat12ClusterLimit = 4087;

// Signatures at offsets 0 and 484 of the FSInfo sector; unless both match, AdjustFreeCount leaves
// the sector alone.
constexpr uint32_t kFsInfoLead = 0x41615252;
constexpr uint32_t kFsInfoStruct = 0x61417272;
// A free count with this value is left unchanged.
constexpr uint32_t kUnknownFreeCount = 0xFFFFFFFF;

// Zero is excluded by hand, because 0 & (0 - 1) is also 0.
bool PowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

// Years since 1980 go in bits 9-15, the month in 5-8 and the day in 0-4; earlier years are clamped
// to 1980. Example: 15 March 2001 gives (21 << 9) | (3 << 5) | 15 = 10863.
uint16_t DosDate(const FatTime& t) {
    return static_cast<uint16_t>((std::max(t.year, 1980) - 1980) << 9 | t.month << 5 | t.day);
}
// Hours go in bits 11-15, minutes in 5-10 and halved seconds in 0-4. Example: 13:45:37 gives (13
// << 11) | (45 << 5) | 18 = 28082; WriteFile keeps the odd second in byte 13.
uint16_t DosTime(const FatTime& t) { return static_cast<uint16_t>(t.hour << 11 | t.minute << 5 | t.second / 2); }

// A directory entry holds the size in 32 bits.
bool FitsFileSize(uint64_t size) { return size <= 0xFFFFFFFFu; }

bool IsLongName(const uint8_t* entry) { return (entry[11] & 0x3F) == kLongNameAttributes; }

}  // namespace

// Sectors read once and written back together; a changed FAT sector goes to every FAT copy.
class FatVolume::Sectors {
public:
    // fatStart and fatSectors give the range of the first FAT copy; Flush writes the other
    // fatCount - 1 copies back to back after it.
    Sectors(SectorVolume& volume, uint64_t fatStart, uint32_t fatSectors, uint32_t fatCount)
        : m_volume(volume), m_fatStart(fatStart), m_fatSectors(fatSectors), m_fatCount(fatCount) {}

    // The sector's bytes, or null when it cannot be read.
    uint8_t* Get(uint64_t sector) {
        // A sector read once stays cached, so bytes changed through the returned pointer are what
        // Flush writes. The pointer stays valid because std::map nodes do not move when others are
        // inserted.
        auto found = m_cache.find(sector);
        if (found != m_cache.end()) return found->second.data();
        std::vector<uint8_t> bytes(m_volume.SectorSize());
        if (!m_volume.Read(sector, 1, bytes.data())) return nullptr;
        return m_cache.emplace(sector, std::move(bytes)).first->second.data();
    }
    // A sector about to be overwritten whole: zeros, nothing read.
    uint8_t* Zeroed(uint64_t sector) {
        // operator[] creates the entry when it is absent and overwrites any cached copy.
        std::vector<uint8_t>& bytes = m_cache[sector];
        bytes.assign(m_volume.SectorSize(), 0);
        m_dirty.insert(sector);
        return bytes.data();
    }
    // Callers mark a sector after changing the bytes Get returned; a change left unmarked is never
    // written.
    void Changed(uint64_t sector) { m_dirty.insert(sector); }

    bool Flush() {
        // std::set yields the sectors in ascending order. A failed write returns at once and
        // leaves m_dirty as it was, with earlier sectors already on the volume.
        for (uint64_t sector : m_dirty) {
            const uint8_t* bytes = m_cache[sector].data();
            // Only sectors of the first FAT copy are repeated, copy n lying n * m_fatSectors
            // further on. Example: FAT at 32, 1000 sectors each, two copies: sector 40 goes to 40
            // and to 1040.
            const bool inFat = sector >= m_fatStart && sector < m_fatStart + m_fatSectors;
            for (uint32_t copy = 0; copy < (inFat ? m_fatCount : 1); ++copy)
                if (!m_volume.Write(sector + uint64_t(copy) * m_fatSectors, 1, bytes)) return false;
        }
        m_dirty.clear();
        return true;
    }

private:
    SectorVolume& m_volume;
    uint64_t m_fatStart;
    uint32_t m_fatSectors;
    uint32_t m_fatCount;
    // Sector number to its bytes; it lives only as long as the one operation that built it.
    std::map<uint64_t, std::vector<uint8_t>> m_cache;
    std::set<uint64_t> m_dirty;
};

// One 32-byte place of the root directory.
struct FatVolume::Slot {
    // Where the entry lies: the sector number and the byte offset within that sector.
    uint64_t sector = 0;
    uint32_t offset = 0;
    bool inUse = false;  // neither deleted nor past the end mark
};

// Every failure returns with m_mounted false, which Scan checks; the geometry fields may be left
// partly filled.
FatResult FatVolume::Mount() {
    m_mounted = false;
    const uint32_t deviceSectorSize = m_sectors.SectorSize();
    // A smaller sector could not hold the signature bytes at 510 and 511.
    if (deviceSectorSize < 512 || m_sectors.SectorCount() == 0) return FatResult::kNotFat;
    std::vector<uint8_t> boot(deviceSectorSize);
    if (!m_sectors.Read(0, 1, boot.data())) return FatResult::kIoError;
    const uint8_t* b = boot.data();
    // The boot signature sits in the last two bytes of the first 512.
    if (b[510] != 0x55 || b[511] != 0xAA) return FatResult::kNotFat;
    // The boot code must start with a short jump followed by NOP, or with a near jump.
    if (!((b[0] == 0xEB && b[2] == 0x90) || b[0] == 0xE9)) return FatResult::kNotFat;

    m_bytesPerSector = Le16(b + 11);
    m_sectorsPerCluster = b[13];
    m_reservedSectors = Le16(b + 14);
    m_fatCount = b[16];
    m_rootEntries = Le16(b + 17);
    // The 16-bit total at offset 19 is used; the 32-bit one at 32 only when that is zero.
    const uint32_t totalSectors = Le16(b + 19) != 0 ? Le16(b + 19) : Le32(b + 32);
    const uint32_t fatSectors16 = Le16(b + 22);
    // A boot sector that disagrees with the device, or claims more sectors than it has, is not
    // taken as FAT.
    if (m_bytesPerSector != deviceSectorSize || !PowerOfTwo(m_sectorsPerCluster) || m_reservedSectors == 0 ||
        m_fatCount == 0 || totalSectors == 0 || totalSectors > m_sectors.SectorCount())
        return FatResult::kNotFat;

    const bool fat32 = fatSectors16 == 0;
    m_fatSectors = fat32 ? Le32(b + 36) : fatSectors16;
    m_rootCluster = fat32 ? Le32(b + 44) : 0;
    m_fsInfoSector = fat32 ? Le16(b + 48) : 0;
    // A sector number outside the reserved area, such as 0xFFFF, becomes 0, meaning no FSInfo
    // sector.
    if (m_fsInfoSector >= m_reservedSectors) m_fsInfoSector = 0;  // 0xFFFF: none
    // FAT32 must have no fixed root entries, while FAT12 and FAT16 need some.
    if (m_fatSectors == 0 || (fat32 ? m_rootEntries != 0 : m_rootEntries == 0)) return FatResult::kNotFat;

    // Rounded up to whole sectors. Example: 512 entries of 32 bytes in 512-byte sectors take 32
    // sectors.
    const uint64_t rootSectors = (uint64_t(m_rootEntries) * kEntrySize + m_bytesPerSector - 1) / m_bytesPerSector;
    // Layout: reserved sectors, then every FAT copy, then the fixed root directory (none on
    // FAT32), then the data area.
    m_firstRootSector = m_reservedSectors + uint64_t(m_fatCount) * m_fatSectors;
    m_firstDataSector = m_firstRootSector + rootSectors;
    if (m_firstDataSector >= totalSectors) return FatResult::kNotFat;
    // A partial cluster at the end of the volume is dropped by the division and never used.
    const uint64_t clusters = (totalSectors - m_firstDataSector) / m_sectorsPerCluster;
    // Cluster numbers run from 2 to clusters + 1 and must stay below the values near kFat32Mask
    // that IsEndOfChain and the end marks use.
    if (clusters == 0 || clusters > kFat32Mask - 10) return FatResult::kNotFat;
    m_clusterCount = static_cast<uint32_t>(clusters);
    // The type comes from the FAT size field and the cluster count only, never from the label text
    // in the boot sector.
    m_type = fat32 ? FatType::kFat32 : m_clusterCount < kFat12ClusterLimit ? FatType::kFat12 : FatType::kFat16;

    // Every cluster needs its entry in the FAT.
    const uint64_t entryBits = m_type == FatType::kFat12 ? 12 : m_type == FatType::kFat16 ? 16 : 32;
    // Example: FAT16 with 20000 clusters needs 20002 * 16 = 320032 bits, so at least 79 sectors of
    // 512 bytes.
    if (uint64_t(m_fatSectors) * m_bytesPerSector * 8 < (uint64_t(m_clusterCount) + 2) * entryBits)
        return FatResult::kNotFat;
    // The FAT32 root cluster must be a real data cluster of this volume.
    if (fat32 && (m_rootCluster < 2 || m_rootCluster >= m_clusterCount + 2)) return FatResult::kNotFat;
    m_mounted = true;
    return FatResult::kOk;
}

// ---------------------------------------------------------------- the FAT

uint32_t FatVolume::EndOfChain() const {
    // The value written at the end of each chain, the highest entry value of the type.
    return m_type == FatType::kFat12 ? 0xFFF : m_type == FatType::kFat16 ? 0xFFFF : kFat32Mask;
}

bool FatVolume::IsEndOfChain(uint32_t value) const {
    // Any value from 0xFF8, 0xFFF8 or 0x0FFFFFF8 upward ends a chain.
    return value >= (m_type == FatType::kFat12 ? 0xFF8u : m_type == FatType::kFat16 ? 0xFFF8u : 0x0FFFFFF8u);
}

// Reads the first FAT copy only; returns false when a sector cannot be read.
bool FatVolume::GetEntry(Sectors& cache, uint32_t cluster, uint32_t* value) {
    const uint64_t fatStart = m_reservedSectors;
    auto byteAt = [&](uint64_t offset, uint8_t* out) {
        const uint8_t* sector = cache.Get(fatStart + offset / m_bytesPerSector);
        if (sector == nullptr) return false;
        *out = sector[offset % m_bytesPerSector];
        return true;
    };
    // FAT12 entries are 12 bits wide but read as two bytes and then shifted or masked.
    const int width = m_type == FatType::kFat12 ? 2 : m_type == FatType::kFat16 ? 2 : 4;
    // A FAT12 entry starts at cluster * 1.5, rounded down. Example: cluster 5 starts at byte 7
    // and, being odd, takes the high 12 bits of bytes 7 and 8; cluster 4 starts at 6 and takes the
    // low 12 bits of bytes 6 and 7.
    const uint64_t offset = m_type == FatType::kFat12 ? cluster + cluster / 2
                            : m_type == FatType::kFat16 ? uint64_t(cluster) * 2
                                                        : uint64_t(cluster) * 4;
    uint32_t raw = 0;
    for (int i = 0; i < width; ++i) {
        uint8_t byte = 0;
        if (!byteAt(offset + i, &byte)) return false;
        // Entries are little-endian: the first byte is the lowest.
        raw |= uint32_t(byte) << (8 * i);
    }
    if (m_type == FatType::kFat12) raw = (cluster & 1) ? raw >> 4 : raw & 0xFFF;
    // The reserved top four bits never reach callers.
    if (m_type == FatType::kFat32) raw &= kFat32Mask;
    *value = raw;
    return true;
}

// Changes the first FAT copy in the cache; Flush repeats each changed FAT sector into the other
// copies.
bool FatVolume::SetEntry(Sectors& cache, uint32_t cluster, uint32_t value) {
    const uint64_t fatStart = m_reservedSectors;
    // Each byte is changed where it lies: a FAT12 entry may span two sectors.
    auto change = [&](uint64_t offset, uint8_t keepMask, uint8_t bits) {
        const uint64_t sector = fatStart + offset / m_bytesPerSector;
        uint8_t* bytes = cache.Get(sector);
        if (bytes == nullptr) return false;
        uint8_t& byte = bytes[offset % m_bytesPerSector];
        // Bits set in keepMask keep their old value; the rest come from bits.
        byte = static_cast<uint8_t>((byte & keepMask) | bits);
        cache.Changed(sector);
        return true;
    };
    switch (m_type) {
        case FatType::kFat12: {
            const uint64_t offset = cluster + cluster / 2;
            // The nibble kept belongs to the neighbouring entry. Example: value 0xABC for odd
            // cluster 5 puts 0xC into the high nibble of byte 7 and 0xAB into byte 8.
            if (cluster & 1)
                return change(offset, 0x0F, static_cast<uint8_t>(value << 4)) &&
                       change(offset + 1, 0x00, static_cast<uint8_t>(value >> 4));
            return change(offset, 0x00, static_cast<uint8_t>(value)) &&
                   change(offset + 1, 0xF0, static_cast<uint8_t>((value >> 8) & 0x0F));
        }
        case FatType::kFat16:
            return change(uint64_t(cluster) * 2, 0, static_cast<uint8_t>(value)) &&
                   change(uint64_t(cluster) * 2 + 1, 0, static_cast<uint8_t>(value >> 8));
        case FatType::kFat32: {
            // The top four bits are reserved: they keep what they hold.
            const uint64_t offset = uint64_t(cluster) * 4;
            return change(offset, 0, static_cast<uint8_t>(value)) && change(offset + 1, 0, static_cast<uint8_t>(value >> 8)) &&
                   change(offset + 2, 0, static_cast<uint8_t>(value >> 16)) &&
                   change(offset + 3, 0xF0, static_cast<uint8_t>((value >> 24) & 0x0F));
        }
    }
    // Reached only when m_type holds none of the three listed values.
    return false;
}

// Follows the chain from first. A number outside 2 to m_clusterCount + 1, including a free entry
// (0) or a value above the clusters, gives kDamaged, as does a chain longer than the volume's
// cluster count, which is how a loop is caught.
FatResult FatVolume::Chain(Sectors& cache, uint32_t first, std::vector<uint32_t>* clusters) {
    clusters->clear();
    uint32_t cluster = first;
    while (true) {
        if (cluster < 2 || cluster >= m_clusterCount + 2 || clusters->size() >= m_clusterCount)
            return FatResult::kDamaged;
        clusters->push_back(cluster);
        uint32_t next = 0;
        if (!GetEntry(cache, cluster, &next)) return FatResult::kIoError;
        if (IsEndOfChain(next)) return FatResult::kOk;
        cluster = next;
    }
}

// Stops without error at the end mark, at an entry already free, at a number out of range or after
// m_clusterCount clusters; only an unreadable or unwritable FAT sector makes it fail.
bool FatVolume::FreeChain(Sectors& cache, uint32_t first, uint32_t* freed) {
    *freed = 0;
    uint32_t cluster = first;
    while (cluster >= 2 && cluster < m_clusterCount + 2 && *freed < m_clusterCount) {
        uint32_t next = 0;
        if (!GetEntry(cache, cluster, &next)) return false;
        if (next == 0) break;  // already free: the chain was damaged here
        if (!SetEntry(cache, cluster, 0)) return false;
        ++*freed;
        if (IsEndOfChain(next)) break;
        cluster = next;
    }
    return true;
}

// Takes the lowest-numbered free clusters first; count 0 succeeds with an empty list. On
// kVolumeFull the FAT is unchanged.
FatResult FatVolume::FindFree(Sectors& cache, uint32_t count, std::vector<uint32_t>* clusters) {
    clusters->clear();
    for (uint32_t i = 0; i < m_clusterCount && clusters->size() < count; ++i) {
        uint32_t value = 0;
        if (!GetEntry(cache, i + 2, &value)) return FatResult::kIoError;
        if (value == 0) clusters->push_back(i + 2);
    }
    return clusters->size() == count ? FatResult::kOk : FatResult::kVolumeFull;
}

// Each cluster points to the next in vector order and the last gets the end mark; an empty vector
// changes nothing.
FatResult FatVolume::LinkChain(Sectors& cache, const std::vector<uint32_t>& clusters) {
    for (size_t i = 0; i < clusters.size(); ++i) {
        const uint32_t next = i + 1 < clusters.size() ? clusters[i + 1] : EndOfChain();
        if (!SetEntry(cache, clusters[i], next)) return FatResult::kIoError;
    }
    return FatResult::kOk;
}

// FAT32 keeps the number of free clusters in its FSInfo sector; readers trust it.
FatResult FatVolume::AdjustFreeCount(Sectors& cache, int64_t change, uint32_t lastAllocated) {
    // Only FAT32 with an FSInfo sector keeps a count; a call with nothing to change reads no
    // sector.
    if (m_type != FatType::kFat32 || m_fsInfoSector == 0 || (change == 0 && lastAllocated == 0)) return FatResult::kOk;
    uint8_t* info = cache.Get(m_fsInfoSector);
    if (info == nullptr) return FatResult::kIoError;
    if (Le32(info) != kFsInfoLead || Le32(info + 484) != kFsInfoStruct) return FatResult::kOk;
    const uint32_t freeCount = Le32(info + 488);
    // A count over the cluster count is left alone; otherwise it moves by change, clamped to
    // 0..m_clusterCount. Example: 100 free and a write freeing 1 and taking 3 passes -2, giving
    // 98.
    if (freeCount != kUnknownFreeCount && freeCount <= m_clusterCount) {
        const int64_t updated = std::min<int64_t>(std::max<int64_t>(int64_t(freeCount) + change, 0), m_clusterCount);
        PutLe32(info + 488, static_cast<uint32_t>(updated));
    }
    // Offset 492 holds the last cluster allocated; 0 leaves it unchanged.
    if (lastAllocated != 0) PutLe32(info + 492, lastAllocated);
    cache.Changed(m_fsInfoSector);
    return FatResult::kOk;
}

// Clusters are numbered from 2, so cluster must be at least 2. Example: data at sector 2048 with 8
// sectors per cluster puts cluster 5 at 2048 + 3 * 8 = 2072.
uint64_t FatVolume::FirstSectorOf(uint32_t cluster) const {
    return m_firstDataSector + uint64_t(cluster - 2) * m_sectorsPerCluster;
}

// Every cached change is written only here, so an operation that returns early writes nothing.
FatResult FatVolume::Commit(Sectors& cache) { return cache.Flush() ? FatResult::kOk : FatResult::kIoError; }

// ---------------------------------------------------------------- the root directory

FatResult FatVolume::RootSectors(Sectors& cache, std::vector<uint64_t>* sectors) {
    sectors->clear();
    // FAT12/16: the fixed run of sectors after the FATs, counted as Mount counts it.
    if (m_type != FatType::kFat32) {
        const uint64_t count = (uint64_t(m_rootEntries) * kEntrySize + m_bytesPerSector - 1) / m_bytesPerSector;
        for (uint64_t i = 0; i < count; ++i) sectors->push_back(m_firstRootSector + i);
        return FatResult::kOk;
    }
    std::vector<uint32_t> clusters;
    // FAT32: the root is a cluster chain, so a damaged chain fails the whole scan.
    const FatResult chained = Chain(cache, m_rootCluster, &clusters);
    if (chained != FatResult::kOk) return chained;
    for (uint32_t cluster : clusters)
        for (uint32_t i = 0; i < m_sectorsPerCluster; ++i) sectors->push_back(FirstSectorOf(cluster) + i);
    return FatResult::kOk;
}

// Every place of the root directory in order; *found is the place of the file or folder with
// that short name (null name: none), or -1.
FatResult FatVolume::Scan(Sectors& cache, const uint8_t shortName[11], std::vector<Slot>* slots, int* found) {
    *found = -1;
    slots->clear();
    if (!m_mounted) return FatResult::kNotFat;
    std::vector<uint64_t> sectors;
    const FatResult listed = RootSectors(cache, &sectors);
    if (listed != FatResult::kOk) return listed;
    // FAT12/16 stop at the boot sector's entry count even if the last sector has room for more;
    // FAT32 takes every entry of every root cluster.
    const uint64_t fixedEntries = m_type == FatType::kFat32 ? UINT64_MAX : m_rootEntries;
    bool ended = false;
    for (uint64_t sector : sectors) {
        const uint8_t* bytes = cache.Get(sector);
        if (bytes == nullptr) return FatResult::kIoError;
        for (uint32_t offset = 0; offset + kEntrySize <= m_bytesPerSector && slots->size() < fixedEntries;
             offset += kEntrySize) {
            const uint8_t* entry = bytes + offset;
            // From the first entry whose first byte is 0, every later place counts as unused,
            // whatever it holds.
            ended = ended || entry[0] == 0x00;
            Slot slot{sector, offset, !ended && entry[0] != kDeleted};
            // The first match wins; long-name entries never match, and a stored 0x05 matches a
            // wanted 0xE5 first byte.
            if (slot.inUse && shortName != nullptr && *found < 0 && !IsLongName(entry) &&
                std::equal(entry, entry + 11, shortName, [](uint8_t stored, uint8_t wanted) {
                    return stored == wanted || (stored == 0x05 && wanted == kDeleted);
                }))
                *found = static_cast<int>(slots->size());
            slots->push_back(slot);
        }
    }
    return FatResult::kOk;
}

// Deleted and unused places, long-name entries and volume labels are skipped.
FatResult FatVolume::List(std::vector<FatFile>* files) {
    files->clear();
    Sectors cache(m_sectors, m_reservedSectors, m_fatSectors, m_fatCount);
    std::vector<Slot> slots;
    int found = -1;
    const FatResult scanned = Scan(cache, nullptr, &slots, &found);
    if (scanned != FatResult::kOk) return scanned;
    for (const Slot& slot : slots) {
        const uint8_t* entry = cache.Get(slot.sector) + slot.offset;
        if (!slot.inUse || IsLongName(entry) || (entry[11] & kFatVolumeLabel) != 0) continue;
        FatFile file;
        file.name = FromShortName(entry);
        file.attributes = entry[11];
        // The low half of the first cluster is at offset 26; only FAT32 reads the high half at 20.
        file.firstCluster = uint32_t(Le16(entry + 26)) | (m_type == FatType::kFat32 ? uint32_t(Le16(entry + 20)) << 16 : 0);
        file.size = Le32(entry + 28);
        files->push_back(file);
    }
    return FatResult::kOk;
}

// The name goes through ToShortName and back through FromShortName, so it is compared in the form
// List gives stored names.
FatResult FatVolume::Find(const std::string& name, FatFile* file) {
    uint8_t shortName[kShortNameLength];
    if (!ToShortName(name, shortName)) return FatResult::kBadName;
    std::vector<FatFile> files;
    const FatResult listed = List(&files);
    if (listed != FatResult::kOk) return listed;
    const std::string stored = FromShortName(shortName);
    for (const FatFile& candidate : files) {
        if (candidate.name != stored) continue;
        *file = candidate;
        return FatResult::kOk;
    }
    return FatResult::kNotFound;
}

FatResult FatVolume::ReadFile(const std::string& name, std::vector<uint8_t>* data) {
    FatFile file;
    const FatResult found = Find(name, &file);
    if (found != FatResult::kOk) return found;
    if ((file.attributes & kFatDirectory) != 0) return FatResult::kIsFolder;
    // The size comes from the directory entry; an empty file returns here without its first
    // cluster being looked at.
    data->assign(file.size, 0);
    if (file.size == 0) return FatResult::kOk;
    Sectors cache(m_sectors, m_reservedSectors, m_fatSectors, m_fatCount);
    std::vector<uint32_t> clusters;
    const FatResult chained = Chain(cache, file.firstCluster, &clusters);
    if (chained != FatResult::kOk) return chained;
    const uint64_t clusterBytes = ClusterBytes();
    // A chain too short for the recorded size is damaged; extra clusters are allowed and left
    // unread.
    if (clusters.size() * clusterBytes < file.size) return FatResult::kDamaged;
    std::vector<uint8_t> buffer(clusterBytes);
    // Whole clusters are read and only the part inside the file copied. Example: 5000 bytes with
    // 4096-byte clusters copies 4096, then 904.
    for (size_t i = 0; i * clusterBytes < file.size; ++i) {
        if (!m_sectors.Read(FirstSectorOf(clusters[i]), m_sectorsPerCluster, buffer.data())) return FatResult::kIoError;
        const size_t n = static_cast<size_t>(std::min<uint64_t>(clusterBytes, file.size - i * clusterBytes));
        std::copy(buffer.begin(), buffer.begin() + static_cast<long>(n), data->begin() + static_cast<long>(i * clusterBytes));
    }
    return FatResult::kOk;
}

// The old chain is freed in the cache, free clusters are found (possibly the ones just freed), the
// contents go straight to the volume, then the FAT links, directory entry and FSInfo change in the
// cache and reach the volume together in Commit.
FatResult FatVolume::WriteFile(const std::string& name, const std::vector<uint8_t>& data, uint8_t attributes,
                               const FatTime& written) {
    uint8_t shortName[kShortNameLength];
    if (!ToShortName(name, shortName)) return FatResult::kBadName;
    // The entry stores the size in 32 bits, so larger data is refused.
    if (!FitsFileSize(data.size())) return FatResult::kVolumeFull;
    Sectors cache(m_sectors, m_reservedSectors, m_fatSectors, m_fatCount);
    std::vector<Slot> slots;
    int found = -1;
    FatResult result = Scan(cache, shortName, &slots, &found);
    if (result != FatResult::kOk) return result;

    int64_t freeChange = 0;
    int slotIndex = found;
    if (found >= 0) {
        const uint8_t* entry = cache.Get(slots[found].sector) + slots[found].offset;
        // A folder or volume label of that name is never replaced.
        if ((entry[11] & (kFatDirectory | kFatVolumeLabel)) != 0) return FatResult::kIsFolder;
        uint32_t freed = 0;
        const uint32_t first = uint32_t(Le16(entry + 26)) | (m_type == FatType::kFat32 ? uint32_t(Le16(entry + 20)) << 16 : 0);
        // A first cluster of 0 means an empty file with no chain.
        if (first != 0 && !FreeChain(cache, first, &freed)) return FatResult::kIoError;
        freeChange += freed;
    } else {
        // A new file takes the first unused place, deleted or past the end mark.
        for (size_t i = 0; i < slots.size() && slotIndex < 0; ++i)
            if (!slots[i].inUse) slotIndex = static_cast<int>(i);
    }

    // The clusters of the contents, and one more for the root directory when it is full.
    const uint64_t clusterBytes = ClusterBytes();
    // Rounded up: 0 bytes need no cluster, and 4097 bytes with 4096-byte clusters need 2.
    const uint32_t dataClusters = static_cast<uint32_t>((data.size() + clusterBytes - 1) / clusterBytes);
    const bool growRoot = slotIndex < 0;
    if (growRoot && m_type != FatType::kFat32) return FatResult::kDirectoryFull;
    std::vector<uint32_t> clusters;
    // The extra root cluster is the last one found, the highest numbered.
    result = FindFree(cache, dataClusters + (growRoot ? 1 : 0), &clusters);
    if (result != FatResult::kOk) return result;
    freeChange -= static_cast<int64_t>(clusters.size());

    if (growRoot) {
        const uint32_t rootCluster = clusters.back();
        clusters.pop_back();
        std::vector<uint32_t> rootChain;
        result = Chain(cache, m_rootCluster, &rootChain);
        if (result != FatResult::kOk) return result;
        // The new cluster is appended to the root chain and zeroed, so all its places read as
        // unused and the file takes the first.
        if (!SetEntry(cache, rootChain.back(), rootCluster) || !SetEntry(cache, rootCluster, EndOfChain()))
            return FatResult::kIoError;
        for (uint32_t i = 0; i < m_sectorsPerCluster; ++i) cache.Zeroed(FirstSectorOf(rootCluster) + i);
        slots.push_back(Slot{FirstSectorOf(rootCluster), 0, false});
        slotIndex = static_cast<int>(slots.size()) - 1;
    }

    std::vector<uint8_t> buffer(clusterBytes);
    for (size_t i = 0; i < clusters.size(); ++i) {
        const size_t at = i * clusterBytes;
        const size_t n = static_cast<size_t>(std::min<uint64_t>(clusterBytes, data.size() - at));
        // Bytes past the data in the last cluster are filled with zeros.
        std::fill(std::copy(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n), buffer.begin()),
                  buffer.end(), 0);
        if (!m_sectors.Write(FirstSectorOf(clusters[i]), m_sectorsPerCluster, buffer.data())) return FatResult::kIoError;
    }
    result = LinkChain(cache, clusters);
    if (result != FatResult::kOk) return result;

    const Slot& slot = slots[slotIndex];
    uint8_t* entry = cache.Get(slot.sector);
    if (entry == nullptr) return FatResult::kIoError;
    entry += slot.offset;
    // A new entry at the end mark moves the mark on.
    if (found < 0 && entry[0] == 0x00 && static_cast<size_t>(slotIndex) + 1 < slots.size()) {
        const Slot& next = slots[slotIndex + 1];
        uint8_t* nextBytes = cache.Get(next.sector);
        if (nextBytes == nullptr) return FatResult::kIoError;
        nextBytes[next.offset] = 0x00;
        cache.Changed(next.sector);
    }
    const uint32_t first = clusters.empty() ? 0 : clusters.front();
    std::fill(entry, entry + kEntrySize, 0);
    std::copy(shortName, shortName + kShortNameLength, entry);
    // Only the four settable bits are stored, so a written entry is never a folder or a label.
    entry[11] = attributes & kSettableAttributes;
    // Byte 13 holds hundredths of a second for the creation time; an odd second adds 100, since
    // DosTime keeps seconds halved.
    entry[13] = static_cast<uint8_t>((written.second % 2) * 100);
    // Creation time and date (14, 16), last-access date (18) and write time and date (22, 24) all
    // take the same moment.
    PutLe16(entry + 14, DosTime(written));
    PutLe16(entry + 16, DosDate(written));
    PutLe16(entry + 18, DosDate(written));
    PutLe16(entry + 20, m_type == FatType::kFat32 ? static_cast<uint16_t>(first >> 16) : 0);
    PutLe16(entry + 22, DosTime(written));
    PutLe16(entry + 24, DosDate(written));
    PutLe16(entry + 26, static_cast<uint16_t>(first));
    PutLe32(entry + 28, static_cast<uint32_t>(data.size()));
    cache.Changed(slot.sector);

    // freeChange is freed minus allocated; the last new cluster is recorded as the FSInfo hint.
    result = AdjustFreeCount(cache, freeChange, clusters.empty() ? 0 : clusters.back());
    return result != FatResult::kOk ? result : Commit(cache);
}

// The directory entry of the file or folder of that name (never the volume label).
// Its slot is slots[*found]; the slots before it hold its long name, if any.
FatResult FatVolume::FindEntry(Sectors& cache, const std::string& name, std::vector<Slot>* slots, int* found) {
    uint8_t shortName[kShortNameLength];
    if (!ToShortName(name, shortName)) return FatResult::kBadName;
    const FatResult scanned = Scan(cache, shortName, slots, found);
    if (scanned != FatResult::kOk) return scanned;
    if (*found < 0) return FatResult::kNotFound;
    const uint8_t* entry = cache.Get((*slots)[*found].sector) + (*slots)[*found].offset;
    // A volume label is reported as not found, so callers never change it.
    if ((entry[11] & kFatVolumeLabel) != 0) return FatResult::kNotFound;
    return FatResult::kOk;
}

FatResult FatVolume::SetAttributes(const std::string& name, uint8_t attributes) {
    Sectors cache(m_sectors, m_reservedSectors, m_fatSectors, m_fatCount);
    std::vector<Slot> slots;
    int found = -1;
    const FatResult located = FindEntry(cache, name, &slots, &found);
    if (located != FatResult::kOk) return located;
    uint8_t* entry = cache.Get(slots[found].sector) + slots[found].offset;
    // Works on folders too; only the folder bit of the old attributes survives.
    entry[11] = static_cast<uint8_t>((entry[11] & kFatDirectory) | (attributes & kSettableAttributes));
    cache.Changed(slots[found].sector);
    return Commit(cache);
}

FatResult FatVolume::Remove(const std::string& name) {
    Sectors cache(m_sectors, m_reservedSectors, m_fatSectors, m_fatCount);
    std::vector<Slot> slots;
    int found = -1;
    const FatResult located = FindEntry(cache, name, &slots, &found);
    if (located != FatResult::kOk) return located;
    uint8_t* entry = cache.Get(slots[found].sector) + slots[found].offset;
    // Folders are refused; only files are removed.
    if ((entry[11] & kFatDirectory) != 0) return FatResult::kIsFolder;
    const uint32_t first = uint32_t(Le16(entry + 26)) | (m_type == FatType::kFat32 ? uint32_t(Le16(entry + 20)) << 16 : 0);
    entry[0] = kDeleted;
    cache.Changed(slots[found].sector);
    // The long-name entries just before it belong to it.
    for (int i = found - 1; i >= 0 && slots[i].inUse; --i) {
        // Walks back over consecutive in-use long-name entries and stops at the first place that
        // is not one.
        uint8_t* longName = cache.Get(slots[i].sector) + slots[i].offset;
        if (!IsLongName(longName)) break;
        longName[0] = kDeleted;
        cache.Changed(slots[i].sector);
    }
    uint32_t freed = 0;
    if (first != 0 && !FreeChain(cache, first, &freed)) return FatResult::kIoError;
    // freed is never negative, so the free count can only grow; no hint is written.
    const FatResult adjusted = AdjustFreeCount(cache, freed, 0);
    return adjusted != FatResult::kOk ? adjusted : Commit(cache);
}

}  // namespace sim
