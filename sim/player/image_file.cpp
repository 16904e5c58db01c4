// The player's image file: the whole state of one player, written chunks only.
//
// Layout (all numbers little-endian):
//   "BVPLAYER" (8 bytes), format version (u32), payload length (u64), payload CRC-32 (u32),
//   payload:
//     config   capacity u64, system sector u32, data sector u32, reset delay u32, boot delay u32,
//              vendor, product, revision (text: u32 length + bytes), chip revision u16
//     bus      recovery mode u8, transition pending u8, remaining ms u64
//     faults   plan text, bytes written since the plan u64, rule count u32, matches u64 each
//     recovery stream broken u8, stream (u64 length + bytes), booted image (u64 length + bytes)
//     medium   table readable u8, drive count u32, per drive: number u8, type u8, tag u8,
//              size u64, sector size u32, offset u64, component version 3 x u16, product
//              version 3 x u16, chunk count u64, per chunk: index u64 + 65536 bytes
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "sim/player/byte_order.h"
#include "sim/player/crc32.h"
#include "sim/player/player.h"
#include "sim/player/player_state.h"

namespace sim {

namespace {

// Compared with memcmp over exactly eight bytes; there is no terminating NUL.
constexpr char kMagic[8] = {'B', 'V', 'P', 'L', 'A', 'Y', 'E', 'R'};
constexpr uint32_t kFormatVersion = 1;
// Magic, format version, payload length and payload CRC: 24 bytes, at the fixed offsets 0, 8, 12
// and 20 that Save and Load use.
constexpr size_t kHeaderLength = 8 + 4 + 8 + 4;
// Caps each stored text so that a damaged length cannot demand a large allocation.
constexpr uint32_t kMaxTextLength = 4096;

// Lets File close the stream on every early return; Save releases it so that it can check fclose's
// result itself.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Streams the payload out, keeping its length and CRC.
class Writer {
public:
    explicit Writer(FILE* f) : f_(f) {}
    void Bytes(const void* data, size_t length) {
        // Once a write fails, every later call does nothing, so ok() tells whether the whole
        // payload reached the stream.
        if (length == 0 || !ok_) return;
        ok_ = std::fwrite(data, 1, length, f_) == length;
        crc_ = Crc32Update(crc_, static_cast<const uint8_t*>(data), length);
        length_ += length;
    }
    // Emits the low `bytes` bytes of value in little-endian order, e.g. Number(0x0102, 2) writes
    // 02 01.
    void Number(uint64_t value, int bytes) {
        uint8_t b[8];
        StoreLe(b, value, bytes);
        Bytes(b, static_cast<size_t>(bytes));
    }
    // Texts carry a 4-byte length and blobs an 8-byte one, matching Reader::Text and Reader::Blob.
    void Text(const std::string& text) {
        Number(text.size(), 4);
        Bytes(text.data(), text.size());
    }
    void Blob(const std::vector<uint8_t>& blob) {
        Number(blob.size(), 8);
        Bytes(blob.data(), blob.size());
    }
    bool ok() const { return ok_; }
    uint64_t length() const { return length_; }
    uint32_t crc() const { return crc_; }

private:
    FILE* f_;
    bool ok_ = true;
    uint64_t length_ = 0;
    uint32_t crc_ = 0;
};

// Reads the payload back, never past its declared length.
class Reader {
public:
    Reader(FILE* f, uint64_t length) : f_(f), left_(length) {}
    bool Bytes(void* out, uint64_t length) {
        // Refuses any read past the declared payload length. Once a read fails, every later read
        // fails too, so a chain of && stops at the first problem.
        if (!ok_ || length > left_) return Fail();
        if (length == 0) return true;
        if (std::fread(out, 1, static_cast<size_t>(length), f_) != length) return Fail();
        crc_ = Crc32Update(crc_, static_cast<const uint8_t*>(out), static_cast<size_t>(length));
        left_ -= length;
        return true;
    }
    bool Number(uint64_t* value, int bytes) {
        uint8_t b[8];
        if (!Bytes(b, static_cast<uint64_t>(bytes))) return false;
        *value = LoadLe(b, bytes);
        return true;
    }
    template <typename T>
    bool Field(T* value, int bytes) {
        uint64_t v = 0;
        if (!Number(&v, bytes)) return false;
        *value = static_cast<T>(v);
        return true;
    }
    bool Text(std::string* text) {
        uint32_t length = 0;
        // The limit is tested before assign, so a damaged length never allocates more than
        // kMaxTextLength bytes.
        if (!Field(&length, 4) || length > kMaxTextLength) return Fail();
        text->assign(length, '\0');
        // For length 0 Bytes returns before the pointer is used.
        return Bytes(&(*text)[0], length);
    }
    bool Blob(std::vector<uint8_t>* blob) {
        uint64_t length = 0;
        // A blob cannot be longer than the payload still unread, so its allocation is bounded by
        // the file's declared length.
        if (!Number(&length, 8) || length > left_) return Fail();
        blob->assign(static_cast<size_t>(length), 0);
        return Bytes(blob->data(), length);
    }
    // Sets the failure and returns false in one expression.
    bool Fail() { return ok_ = false; }
    bool ok() const { return ok_; }
    uint64_t left() const { return left_; }
    uint32_t crc() const { return crc_; }

private:
    FILE* f_;
    uint64_t left_;
    bool ok_ = true;
    uint32_t crc_ = 0;
};

// The field order here must match ReadPayload exactly; the payload has no tags, only positions.
void WritePayload(Writer& w, const Player::State& s, uint64_t now) {
    const PlayerConfig& c = s.config;
    w.Number(c.capacityBytes, 8);
    w.Number(c.systemSectorSize, 4);
    w.Number(c.dataSectorSize, 4);
    w.Number(c.resetDelayMs, 4);
    w.Number(c.bootDelayMs, 4);
    w.Text(c.identity.vendor);
    w.Text(c.identity.product);
    w.Text(c.identity.revision);
    w.Number(c.identity.chipRevision, 2);

    w.Number(s.recoveryMode, 1);
    w.Number(s.transitionPending, 1);
    // Stores the time still to wait rather than a clock value. For example, due at 5000 with now
    // at 3200 stores 1800, and Load sets due to its own now plus 1800. A due time already passed,
    // or no pending transition, stores 0.
    w.Number(s.transitionPending && s.transitionDueMs > now ? s.transitionDueMs - now : 0, 8);

    // The plan text leaves out the match counters, so they follow it, one per rule in rule order.
    w.Text(s.plan.ToText());
    w.Number(s.bytesWrittenSincePlan, 8);
    w.Number(s.plan.rules.size(), 4);
    for (const auto& rule : s.plan.rules) w.Number(rule.matched, 8);

    w.Number(s.streamBroken, 1);
    w.Blob(s.stream);
    w.Blob(s.bootedImage);

    w.Number(s.medium.TableReadable(), 1);
    const auto& drives = s.medium.RawDrives();
    w.Number(drives.size(), 4);
    for (const auto& d : drives) {
        w.Number(d.number, 1);
        w.Number(d.type, 1);
        w.Number(d.tag, 1);
        w.Number(d.sizeBytes, 8);
        w.Number(d.sectorSize, 4);
        w.Number(d.offset, 8);
        for (uint16_t v : d.componentVersion) w.Number(v, 2);
        for (uint16_t v : d.productVersion) w.Number(v, 2);
        const std::vector<uint64_t> chunks = d.contents.ChunkIndexes();
        w.Number(chunks.size(), 8);
        // Only chunks present in the store are written, each as its index and a full kChunkBytes
        // block.
        for (uint64_t index : chunks) {
            w.Number(index, 8);
            w.Bytes(d.contents.Chunk(index), SparseStore::kChunkBytes);
        }
    }
}

bool ValidSectorSize(uint32_t size) { return size >= 1 && size <= Player::State::kMaxSectorSize; }

// Reads the payload into a fresh state; *why names the first thing that is wrong.
std::unique_ptr<Player::State> ReadPayload(Reader& r, uint64_t now, std::string* why) {
    PlayerConfig c;
    bool ok = r.Field(&c.capacityBytes, 8) && r.Field(&c.systemSectorSize, 4) &&
              r.Field(&c.dataSectorSize, 4) && r.Field(&c.resetDelayMs, 4) && r.Field(&c.bootDelayMs, 4) &&
              r.Text(&c.identity.vendor) && r.Text(&c.identity.product) && r.Text(&c.identity.revision) &&
              r.Field(&c.identity.chipRevision, 2);
    // Sets *why and returns null through the comma operator.
    if (!ok) return *why = "truncated configuration", nullptr;
    // The configuration is checked before a State is built from it, so the medium is never
    // constructed with zero capacity or an out-of-range sector size.
    if (c.capacityBytes == 0 || !ValidSectorSize(c.systemSectorSize) || !ValidSectorSize(c.dataSectorSize))
        return *why = "impossible medium configuration", nullptr;

    std::unique_ptr<Player::State> s(new Player::State(c));
    uint8_t recoveryMode = 0, pending = 0, broken = 0, readable = 0;
    uint64_t remainingMs = 0;
    ok = r.Field(&recoveryMode, 1) && r.Field(&pending, 1) && r.Number(&remainingMs, 8);
    if (!ok || recoveryMode > 1 || pending > 1) return *why = "bad bus state", nullptr;
    s->recoveryMode = recoveryMode != 0;
    s->transitionPending = pending != 0;
    // Puts the stored remaining time back onto the loading clock.
    s->transitionDueMs = now + remainingMs;

    std::string planText, planError;
    uint32_t ruleCount = 0;
    if (!r.Text(&planText) || !r.Number(&s->bytesWrittenSincePlan, 8) || !r.Field(&ruleCount, 4))
        return *why = "truncated fault plan", nullptr;
    // The counters that follow are one per rule, so the stored count must equal the number of
    // rules the text parses to.
    if (!FaultPlan::Parse(planText, &s->plan, &planError) || ruleCount != s->plan.rules.size())
        return *why = "bad fault plan", nullptr;
    for (auto& rule : s->plan.rules)
        if (!r.Number(&rule.matched, 8)) return *why = "truncated fault plan", nullptr;

    // Each byte flag must be 0 or 1; any other value marks the file damaged.
    if (!r.Field(&broken, 1) || broken > 1 || !r.Blob(&s->stream) || !r.Blob(&s->bootedImage))
        return *why = "bad recovery state", nullptr;
    s->streamBroken = broken != 0;

    uint32_t driveCount = 0;
    if (!r.Field(&readable, 1) || readable > 1 || !r.Field(&driveCount, 4) || driveCount > Medium::kMaxDrives)
        return *why = "bad logical media table", nullptr;
    auto& drives = s->medium.RawDrives();
    // The drives are sized and given their chunk memory before their contents are read into them.
    drives.resize(driveCount);
    s->medium.AttachContents();
    uint64_t end = 0;
    std::vector<uint8_t> chunk(SparseStore::kChunkBytes);
    for (auto& d : drives) {
        ok = r.Field(&d.number, 1) && r.Field(&d.type, 1) && r.Field(&d.tag, 1) && r.Field(&d.sizeBytes, 8) &&
             r.Field(&d.sectorSize, 4) && r.Field(&d.offset, 8);
        for (auto& v : d.componentVersion) ok = ok && r.Field(&v, 2);
        for (auto& v : d.productVersion) ok = ok && r.Field(&v, 2);
        // Drives must lie in ascending, non-overlapping order inside the capacity. The last test
        // is written as offset > capacity - size so that it cannot overflow, which holds because
        // size <= capacity is tested just before it. With capacity 1000, size 400 and offset 700,
        // 700 > 600 refuses the drive.
        if (!ok || d.type > 1 || !ValidSectorSize(d.sectorSize) || d.sizeBytes % d.sectorSize != 0 ||
            (d.IsData() && d.sizeBytes == 0) ||
            d.offset < end || d.sizeBytes > c.capacityBytes || d.offset > c.capacityBytes - d.sizeBytes)
            return *why = "bad logical drive", nullptr;
        end = d.offset + d.sizeBytes;
        uint64_t chunkCount = 0;
        // Rounds up, so a 65537-byte drive with 65536-byte chunks allows 2 chunks.
        const uint64_t maxChunks = (d.sizeBytes + SparseStore::kChunkBytes - 1) / SparseStore::kChunkBytes;
        if (!r.Number(&chunkCount, 8) || chunkCount > maxChunks) return *why = "bad drive contents", nullptr;
        for (uint64_t i = 0; i < chunkCount; ++i) {
            uint64_t index = 0;
            // An index beyond the drive, or one already filled, is refused, so each chunk appears
            // at most once.
            if (!r.Number(&index, 8) || index >= maxChunks || d.contents.Chunk(index) != nullptr ||
                !r.Bytes(chunk.data(), chunk.size()))
                return *why = "bad drive contents", nullptr;
            if (!d.contents.PutChunk(index, chunk.data())) return *why = "not enough memory", nullptr;
        }
    }
    // The table's readable flag is restored only after every drive is in place.
    s->medium.SetReadable(readable != 0);
    // Leftover bytes inside the declared length mean the payload held more than this layout
    // describes.
    if (r.left() != 0) return *why = "unexpected bytes after the contents", nullptr;
    return s;
}

}  // namespace

bool Player::Save(const std::string& path, std::string* error) {
    std::string ignored;
    // A null error is pointed at a local string, so the code below can assign to it
    // unconditionally.
    if (error == nullptr) error = &ignored;
    const uint64_t now = clock_.NowMs();
    // Settle and WritePayload get the same now, so the stored remaining time matches the settled
    // state.
    state_->Settle(now);
    // Written beside the target and renamed over it, so a failed save leaves the old file.
    const std::string temp = path + ".tmp";
    File f(std::fopen(temp.c_str(), "wb"));
    if (!f) {
        *error = "cannot create " + temp;
        return false;
    }
    // A zeroed header reserves the first 24 bytes; the real header is written after the payload,
    // once its length and CRC are known.
    uint8_t header[kHeaderLength] = {};
    std::fwrite(header, 1, sizeof header, f.get());
    Writer w(f.get());
    WritePayload(w, *state_, now);
    std::memcpy(header, kMagic, 8);
    StoreLe(header + 8, kFormatVersion, 4);
    StoreLe(header + 12, w.length(), 8);
    StoreLe(header + 20, w.crc(), 4);
    // w.ok() covers every payload write; the seek back and the header rewrite must also succeed.
    const bool written = w.ok() && std::fseek(f.get(), 0, SEEK_SET) == 0 &&
                         std::fwrite(header, 1, sizeof header, f.get()) == sizeof header;
    // release hands the stream over so File does not close it again; the close result counts
    // because buffered data can still fail to reach the file there.
    const bool closed = std::fclose(f.release()) == 0;
    // std::filesystem's rename replaces an existing file on Windows too (BvUpdaterApp-sim.exe),
    // where the C library's refuses to.
    std::error_code renameError;
    // The rename runs only after a complete write and close; on any failure the temporary file is
    // removed and path is left as it was.
    if (written && closed) std::filesystem::rename(temp, path, renameError);
    if (!written || !closed || renameError) {
        std::remove(temp.c_str());
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool Player::Load(const std::string& path, std::string* error) {
    std::string ignored;
    if (error == nullptr) error = &ignored;
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        *error = "cannot open " + path;
        return false;
    }
    uint8_t header[kHeaderLength];
    // A short header and a wrong magic both report the file as not a player image.
    if (std::fread(header, 1, sizeof header, f.get()) != sizeof header ||
        std::memcmp(header, kMagic, 8) != 0) {
        *error = path + " is not a player image";
        return false;
    }
    const uint64_t version = LoadLe(header + 8, 4);
    if (version != kFormatVersion) {
        *error = path + " has player image format version " + std::to_string(version) +
                 ", this player reads version " + std::to_string(kFormatVersion);
        return false;
    }
    const uint64_t length = LoadLe(header + 12, 8);
    const uint32_t crc = static_cast<uint32_t>(LoadLe(header + 20, 4));
    // The Reader bounds every read by the header's length, and its CRC covers exactly the bytes it
    // read.
    Reader r(f.get(), length);
    std::string why;
    std::unique_ptr<State> loaded = ReadPayload(r, clock_.NowMs(), &why);
    // The CRC is compared only after the payload has parsed, so a structural fault found by
    // ReadPayload is the reason reported.
    if (loaded && r.crc() != crc) {
        loaded.reset();
        why = "checksum mismatch";
    }
    // Any byte past the declared payload also marks the file damaged.
    if (loaded && std::fgetc(f.get()) != EOF) {
        loaded.reset();
        why = "unexpected bytes after the payload";
    }
    if (!loaded) {
        *error = path + " is damaged (" + why + ")";
        return false;
    }
    // The current state is replaced only on full success: unplugged carries over from it, and
    // generation advances by one from the replaced state's.
    loaded->unplugged = state_->unplugged;
    loaded->generation = state_->generation + 1;
    state_ = std::move(loaded);
    return true;
}

}  // namespace sim
