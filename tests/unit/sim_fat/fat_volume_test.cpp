// The FAT root-directory reader and writer on volumes made by mkfs.fat and filled by mtools,
// then judged by fsck.fat (chains, both FATs, the FAT32 free count) and read back by mtools.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sim/fat/fat_volume.h"
#include "tests/fixtures/fat_judges.h"

namespace {

using bvtest::Shell;
using bvtest::ShellRun;
using sim::FatResult;
using Bytes = std::vector<uint8_t>;

Bytes Pattern(size_t size, uint8_t seed) {
    Bytes bytes(size);
    // Byte i is i*13 + seed + i/512, truncated to 8 bits. i*13 repeats every 256 bytes, so without
    // the i>>9 term every 512-byte sector would be identical. With it, byte 512 is seed+1 while
    // byte 0 is seed, so a sector read from the wrong place shows up as a mismatch.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + seed + (i >> 9));
    return bytes;
}

void WriteHostFile(const std::string& path, const Bytes& bytes) {
    // The temporary stream is closed at the end of the statement, so the whole file is on disk
    // before mcopy reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An image file as the volume's sectors.
class ImageSectors final : public sim::SectorVolume {
public:
    // The image file must already exist when this runs. The descriptor lives as long as the object
    // and is closed by the destructor.
    ImageSectors(const std::string& path, uint32_t sectorSize, uint64_t sectors)
        : m_fd(open(path.c_str(), O_RDWR)), m_sectorSize(sectorSize), m_sectors(sectors) {}
    ~ImageSectors() override { close(m_fd); }
    uint32_t SectorSize() const override { return m_sectorSize; }
    uint64_t SectorCount() const override { return m_sectors; }
    // The range is checked first. Only a pread that delivers every byte counts as success. For
    // example, with 512-byte sectors, first=10 and count=2 read 1024 bytes at offset 5120.
    bool Read(uint64_t first, uint32_t count, uint8_t* out) override {
        ++reads;
        const size_t n = size_t(count) * m_sectorSize;
        return first + count <= m_sectors && pread(m_fd, out, n, off_t(first * m_sectorSize)) == ssize_t(n);
    }
    // When failWrites is set, every write fails before the image is touched.
    bool Write(uint64_t first, uint32_t count, const uint8_t* in) override {
        if (failWrites) return false;
        const size_t n = size_t(count) * m_sectorSize;
        return first + count <= m_sectors && pwrite(m_fd, in, n, off_t(first * m_sectorSize)) == ssize_t(n);
    }
    // Counts every Read call, including those refused for their range.
    int reads = 0;
    bool failWrites = false;

private:
    int m_fd;
    uint32_t m_sectorSize;
    uint64_t m_sectors;
};

struct Format {
    const char* what;
    const char* options;  // for mkfs.fat
    uint64_t megabytes;
    uint32_t sectorSize;
    sim::FatType type;
};

void PrintTo(const Format& format, std::ostream* out) { *out << format.what; }

// The sizes are picked per FAT type. The last entry uses 4096-byte sectors and a single FAT (-f
// 1), 300 MB giving 76800 sectors.
const Format kFormats[] = {
    {"FAT12", "-F 12 -s 1", 2, 512, sim::FatType::kFat12},
    {"FAT16", "-F 16 -s 2", 24, 512, sim::FatType::kFat16},
    {"FAT32", "-F 32 -s 1", 40, 512, sim::FatType::kFat32},
    {"FAT16 of 2048-byte sectors", "-F 16 -s 1", 32, 2048, sim::FatType::kFat16},
    {"FAT32 of 4096-byte sectors, one FAT", "-F 32 -s 1 -f 1", 300, 4096, sim::FatType::kFat32},
};

class FatVolumeTest : public ::testing::TestWithParam<Format> {
protected:
    void SetUp() override {
        const Format& f = GetParam();
        // A parameterized test's name has the form "ReadsWhatMtoolsWrote/FAT12". The slash is
        // replaced so the image becomes one file, fat_ReadsWhatMtoolsWrote_FAT12.img.
        m_image = std::string("fat_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : m_image)
            if (c == '/') c = '_';
        m_image += ".img";
        // For example, 24 MB at 512-byte sectors gives 49152 sectors.
        m_sectors = f.megabytes * 1024 * 1024 / f.sectorSize;
        // truncate keeps an existing file's bytes, so the old image is removed first to start from
        // zeros.
        std::remove(m_image.c_str());
        ASSERT_TRUE(Shell("truncate -s " + std::to_string(f.megabytes) + "M " + m_image).Ok());
        // -S sets the boot sector's sector size, which must match the size ImageSectors is opened
        // with.
        const ShellRun made = Shell(std::string("mkfs.fat ") + f.options + " -S " + std::to_string(f.sectorSize) + " " + m_image);
        ASSERT_TRUE(made.Ok()) << made.output;
        m_sectorsIo = std::make_unique<ImageSectors>(m_image, f.sectorSize, m_sectors);
    }
    void TearDown() override {
        // The descriptor is closed before the image file is removed.
        m_sectorsIo.reset();
        std::remove(m_image.c_str());
        // host.bin is a scratch file in the working directory, shared by every copy to and from
        // mtools.
        std::remove("host.bin");
    }

    // mtools' view of the image; files are named as on the volume.
    void PutWithMtools(const std::string& name, const Bytes& bytes) {
        WriteHostFile("host.bin", bytes);
        // -o overwrites an existing file without asking. The quotes keep names with spaces as one
        // argument.
        const ShellRun copied = Shell("mcopy -o -i " + m_image + " host.bin '::/" + name + "'");
        ASSERT_TRUE(copied.Ok()) << copied.output;
    }
    Bytes GetWithMtools(const std::string& name) {
        // Removing the scratch file first means a failed copy returns no bytes rather than the
        // previous file's.
        std::remove("host.bin");
        const ShellRun copied = Shell("mcopy -n -i " + m_image + " '::/" + name + "' host.bin");
        EXPECT_TRUE(copied.Ok()) << copied.output;
        return ReadHostFile("host.bin");
    }
    // mattrib's attribute columns, outer blanks trimmed: "A    R" for archive and read-only.
    std::string MtoolsAttributes(const std::string& name) {
        std::string line = Shell("mattrib -i " + m_image + " ::/" + name).output;
        // Keeps the attribute columns in front of the "::/" path. If the path is missing, find
        // gives npos and the whole line is kept.
        line = line.substr(0, line.find("::/"));
        line.erase(0, line.find_first_not_of(' '));
        // For an all-blank line, the first erase already empties it. find_last_not_of then gives
        // npos, npos+1 is 0, and the line stays empty.
        line.erase(line.find_last_not_of(' ') + 1);
        return line;
    }
    std::string Listing() { return Shell("mdir -a -i " + m_image + " ::/").output; }
    // fsck.fat's verdict: empty when the volume is clean.
    std::string Fsck() {
        const ShellRun checked = Shell("fsck.fat -n -v " + m_image);
        // fsck.fat runs with -n, so nothing is changed. Its output is returned only when it exits
        // with failure.
        return checked.Ok() ? std::string() : checked.output;
    }
    sim::FatVolume& Volume() {
        // Each call replaces the previous FatVolume, so a reference from an earlier call would
        // dangle. A failed mount is recorded, but the reference is still returned.
        m_volume = std::make_unique<sim::FatVolume>(*m_sectorsIo);
        EXPECT_EQ(m_volume->Mount(), FatResult::kOk);
        return *m_volume;
    }

    std::string m_image;
    uint64_t m_sectors = 0;
    std::unique_ptr<ImageSectors> m_sectorsIo;
    std::unique_ptr<sim::FatVolume> m_volume;
};

const sim::FatTime kWhen{2003, 7, 14, 16, 5, 9};

TEST_P(FatVolumeTest, ReadsWhatMtoolsWrote) {
    const Bytes settings = Pattern(3000, 1);
    PutWithMtools("SETTINGS.DAT", settings);
    PutWithMtools("A Long File Name.txt", Pattern(10, 2));
    PutWithMtools("EMPTY", {});
    ASSERT_TRUE(Shell("mattrib -i " + m_image + " +r +h ::/SETTINGS.DAT").Ok());
    ASSERT_TRUE(Shell("mmd -i " + m_image + " ::/MUSIC").Ok());

    sim::FatVolume& volume = Volume();
    EXPECT_EQ(volume.Type(), GetParam().type);
    std::vector<sim::FatFile> files;
    ASSERT_EQ(volume.List(&files), FatResult::kOk);
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f.name);
    // Names come back in directory order as short names, the subdirectory included. The long name
    // appears as the short name mtools generated for it.
    EXPECT_EQ(names, (std::vector<std::string>{"SETTINGS.DAT", "ALONGF~1.TXT", "EMPTY", "MUSIC"}));

    sim::FatFile file;
    // The lookup ignores case: the lower-case name finds SETTINGS.DAT.
    ASSERT_EQ(volume.Find("settings.dat", &file), FatResult::kOk);
    // Read-only and hidden come from mattrib; archive was set by mcopy.
    EXPECT_EQ(file.attributes, sim::kFatReadOnly | sim::kFatHidden | sim::kFatArchive);
    EXPECT_EQ(file.size, settings.size());
    Bytes read;
    ASSERT_EQ(volume.ReadFile("SETTINGS.DAT", &read), FatResult::kOk);
    EXPECT_EQ(read, settings);
    ASSERT_EQ(volume.ReadFile("EMPTY", &read), FatResult::kOk);
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(volume.Find("MUSIC", &file), FatResult::kOk);
    EXPECT_EQ(file.attributes & sim::kFatDirectory, sim::kFatDirectory);
    EXPECT_EQ(volume.ReadFile("MUSIC", &read), FatResult::kIsFolder);
    EXPECT_EQ(volume.Find("NOTHERE.DAT", &file), FatResult::kNotFound);
    // A name that is no valid 8.3 name is refused as kBadName before any search, rather than
    // reported as kNotFound.
    EXPECT_EQ(volume.Find("A Long File Name.txt", &file), FatResult::kBadName);
}

TEST_P(FatVolumeTest, RemovesFilesWithTheirLongNamesAndClusters) {
    PutWithMtools("SETTINGS.DAT", Pattern(70000, 3));
    PutWithMtools("A Long File Name.txt", Pattern(5000, 4));
    PutWithMtools("KEEP.MP3", Pattern(9000, 5));
    ASSERT_TRUE(Shell("mattrib -i " + m_image + " +r ::/SETTINGS.DAT").Ok());
    ASSERT_TRUE(Shell("mmd -i " + m_image + " ::/MUSIC").Ok());
    const std::string freeBefore = Shell("minfo -i " + m_image + " ::").output;

    sim::FatVolume& volume = Volume();
    // Being read-only does not stop Remove.
    EXPECT_EQ(volume.Remove("SETTINGS.DAT"), FatResult::kOk);
    // Removing by the generated short name must also clear the long-name entries; the listing
    // check below confirms it.
    EXPECT_EQ(volume.Remove("ALONGF~1.TXT"), FatResult::kOk);
    EXPECT_EQ(volume.Remove("SETTINGS.DAT"), FatResult::kNotFound);
    EXPECT_EQ(volume.Remove("MUSIC"), FatResult::kIsFolder);

    // A clean fsck means the freed chains are free in both FATs and no cluster is lost.
    EXPECT_EQ(Fsck(), "");
    const std::string listing = Listing();
    EXPECT_EQ(listing.find("SETTINGS"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("Long File Name"), std::string::npos) << listing;
    EXPECT_NE(listing.find("KEEP"), std::string::npos) << listing;
    EXPECT_EQ(GetWithMtools("KEEP.MP3"), Pattern(9000, 5));
}

TEST_P(FatVolumeTest, WritesFilesThatMtoolsReadsBack) {
    sim::FatVolume& volume = Volume();
    const uint32_t cluster = volume.ClusterBytes();
    // A FAT12 chain of this length crosses the FAT's sector boundaries on odd and even entries.
    const Bytes big = Pattern(400 * 512 + 77, 6);
    // Three and a half clusters, so the last cluster is only half used; with 512-byte clusters
    // that is 1792 bytes.
    const Bytes partial = Pattern(3 * cluster + cluster / 2, 7);
    ASSERT_EQ(volume.WriteFile("BIG.BIN", big, sim::kFatArchive, kWhen), FatResult::kOk);
    // The lower-case name is stored upper-case, as mtools reads it back.
    ASSERT_EQ(volume.WriteFile("partial.dat", partial, sim::kFatReadOnly | sim::kFatArchive, kWhen), FatResult::kOk);
    ASSERT_EQ(volume.WriteFile("EMPTY", {}, 0, kWhen), FatResult::kOk);
    // Replacing a file frees its old chain.
    ASSERT_EQ(volume.WriteFile("BIG.BIN", Pattern(100, 8), sim::kFatArchive, kWhen), FatResult::kOk);

    EXPECT_EQ(Fsck(), "");
    EXPECT_EQ(GetWithMtools("BIG.BIN"), Pattern(100, 8));
    EXPECT_EQ(GetWithMtools("PARTIAL.DAT"), partial);
    EXPECT_TRUE(GetWithMtools("EMPTY").empty());
    // mattrib shows archive in the first column and read-only after four blanks.
    EXPECT_EQ(MtoolsAttributes("PARTIAL.DAT"), "A    R");
    const std::string listing = Listing();
    EXPECT_NE(listing.find("2003-07-14"), std::string::npos) << listing;
    EXPECT_NE(listing.find("16:05"), std::string::npos) << listing;

    // Setting 0 clears every attribute, which mattrib shows as an empty column string.
    ASSERT_EQ(volume.SetAttributes("PARTIAL.DAT", 0), FatResult::kOk);
    EXPECT_EQ(MtoolsAttributes("PARTIAL.DAT"), "");
    EXPECT_EQ(Fsck(), "");
}

TEST_P(FatVolumeTest, FullRootOrVolumeChangesNothing) {
    sim::FatVolume& volume = Volume();
    // One cluster more than the whole data area: 4000 clusters of 512 bytes would give 2048512
    // bytes.
    const uint64_t tooBig = (uint64_t{volume.ClusterCount()} + 1) * volume.ClusterBytes();
    // The check is skipped when the size does not fit the 32-bit FAT file size.
    if (tooBig < 0xFFFFFFFFu) {
        EXPECT_EQ(volume.WriteFile("HUGE.BIN", Bytes(static_cast<size_t>(tooBig), 0x42), 0, kWhen), FatResult::kVolumeFull);
        // A full volume must leave no entry behind, and, by the fsck below, no allocated clusters
        // either.
        EXPECT_EQ(Listing().find("HUGE"), std::string::npos);
        EXPECT_EQ(Fsck(), "");
    }
    // The root directory: fixed for FAT12/16, a chain that grows for FAT32.
    int written = 0;
    FatResult result = FatResult::kOk;
    // written is incremented after the failing attempt too. When file F512 fails, written is 513
    // and written-1 is 512. For FAT32, all 700 writes succeed.
    for (; written < 700 && result == FatResult::kOk; ++written)
        result = volume.WriteFile("F" + std::to_string(written), Pattern(10, uint8_t(written)), 0, kWhen);
    if (GetParam().type == sim::FatType::kFat32) {
        EXPECT_EQ(result, FatResult::kOk);
    } else {
        EXPECT_EQ(result, FatResult::kDirectoryFull);
        EXPECT_EQ(written - 1, 512);  // mkfs.fat's root directory of 512 entries
    }
    EXPECT_EQ(Fsck(), "");
    // F511 is the 512th file, the last that fits a fixed root of 512 entries.
    EXPECT_EQ(GetWithMtools("F511"), Pattern(10, uint8_t(511)));
}

INSTANTIATE_TEST_SUITE_P(Formats, FatVolumeTest, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<Format>& info) {
                             std::string name = info.param.what;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(FatVolumeMount, RefusesWhatIsNoFatVolume) {
    const std::string image = "notfat.img";
    ASSERT_TRUE(Shell("truncate -s 16M " + image).Ok());
    // 16 MB of zeros is 32768 sectors of 512 bytes with no boot sector. List after a failed mount
    // gives the same kNotFat.
    ImageSectors zeros(image, 512, 32768);
    sim::FatVolume volume(zeros);
    EXPECT_EQ(volume.Mount(), FatResult::kNotFat);
    std::vector<sim::FatFile> files;
    EXPECT_EQ(volume.List(&files), FatResult::kNotFat);

    // This is formatted with 512-byte sectors over all 32768 sectors.
    ASSERT_TRUE(Shell("mkfs.fat -F 16 -S 512 " + image).Ok());
    // The boot sector's sector size must be the disk's.
    ImageSectors otherSize(image, 2048, 8192);
    EXPECT_EQ(sim::FatVolume(otherSize).Mount(), FatResult::kNotFat);
    // A volume that claims more sectors than the disk holds.
    ImageSectors shorter(image, 512, 16384);
    EXPECT_EQ(sim::FatVolume(shorter).Mount(), FatResult::kNotFat);
    ImageSectors right(image, 512, 32768);
    EXPECT_EQ(sim::FatVolume(right).Mount(), FatResult::kOk);
    std::remove(image.c_str());
}

}  // namespace
