#include "firmware/fw_component.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/config_info.h"
#include "app/error_record.h"
#include "engine/updater.h"
#include "firmware/decrypt.h"
#include "firmware/file_bytes.h"
#include "firmware/text_line_reader.h"
#include "firmware/version_line.h"

namespace {

constexpr uint8_t kPadding = 0xFF;

// The configured names are plain ASCII.
std::wstring ConfiguredFileName(CBvUpdater* engine, uint8_t componentIndex) {
    std::string fileName;  // stays empty for an index without a file: the open then fails
    if (engine && engine->GetConfig()) engine->GetConfig()->GetComponentFileName(componentIndex, fileName);
    return std::wstring(fileName.begin(), fileName.end());
}

void CopyNumbers(const CBvVersionInfo& from, CBvVersionInfo& to) {
    to.SetMajor(from.GetMajor());
    to.SetMinor(from.GetMinor());
    to.SetRevision(from.GetRevision());
}

}  // namespace

CBvFwComponent::CBvFwComponent(CBvUpdater* engine, uint8_t componentIndex, std::string objectName)
    : CBvBase(std::move(objectName)), m_engine(engine), m_componentIndex(componentIndex) {
    Load(ConfiguredFileName(engine, componentIndex));
}

CBvFwComponent::CBvFwComponent(CBvUpdater* engine, uint8_t componentIndex, const std::wstring& fileName,
                               std::string objectName)
    : CBvBase(std::move(objectName)), m_engine(engine), m_componentIndex(componentIndex) {
    Load(fileName);
}

CBvFwComponent::~CBvFwComponent() = default;

void CBvFwComponent::Load(const std::wstring& fileName) {
    ScanHeader(fileName);
    SetStatus(LoadImage(fileName));
    if (m_engine && m_engine->GetErrorRecord()) m_engine->GetErrorRecord()->RecordComponentFailure(*this, m_componentIndex);
}

void CBvFwComponent::ScanHeader(const std::wstring& fileName) {
    BvFileBytesReader file;
    if (file.Open(fileName) != ERR_OK) return;  // the image load reports the file

    BvTextLineReader reader(file);
    std::string line;
    while (m_scanState != kBothLinesSeen && reader.ReadLine(line)) {
        CBvVersionInfo parsed("CBvVersionInfo");
        switch (BvParseVersionLine(line.c_str(), parsed)) {
        case BvVersionLine::Product:
            CopyNumbers(parsed, m_productVersion);
            m_scanState = (m_scanState == kComponentLineSeen) ? kBothLinesSeen : kProductLineSeen;
            break;
        case BvVersionLine::Component:
            CopyNumbers(parsed, m_componentVersion);
            m_scanState = (m_scanState == kProductLineSeen) ? kBothLinesSeen : kComponentLineSeen;
            break;
        case BvVersionLine::None:
            break;
        }
    }
}

int32_t CBvFwComponent::LoadImage(const std::wstring& fileName) {
    int32_t encrypted = 0;  // a configuration that cannot say counts as not encrypted
    if (m_engine && m_engine->GetConfig()) m_engine->GetConfig()->IsComponentEncrypted(m_componentIndex, encrypted);

    // The image is read straight into its array and decrypted there, so that even a large
    // image is held once: the player's own copy and this one are all a run needs.
    BvFileBytesReader file;
    int32_t status = file.Open(fileName);
    if (status != ERR_OK) return status;
    if (file.Size() > UINT32_MAX) return ERR_NO_MEMORY;
    uint64_t imageStart = 0;
    if (m_scanState != kNoVersionLine) {
        status = FindImageStart(file, imageStart);
        if (status == ERR_OK) status = file.Seek(imageStart);
        if (status != ERR_OK) return status;
    }
    const uint32_t imageLength = static_cast<uint32_t>(file.Size() - imageStart);
    std::unique_ptr<CBvByteArray> image(new (std::nothrow) CBvByteArray(imageLength, "CBvByteArray"));
    if (!image || image->GetStatus() != ERR_OK) return ERR_NO_MEMORY;
    status = file.Read(image->Bytes(), imageLength);
    if (status == ERR_OK && encrypted) status = DecryptInPlace(*image);
    if (status != ERR_OK) return status;
    m_image = std::move(image);
    return ERR_OK;
}

// The image begins after the first complete marker; the file is searched a piece at a time,
// keeping the bytes a marker could begin with from one piece to the next.
int32_t CBvFwComponent::FindImageStart(BvFileBytesReader& file, uint64_t& imageStart) {
    constexpr uint32_t kPiece = 4096;
    constexpr uint32_t kCarried = sizeof kHeaderEnd - 1;
    uint8_t window[kCarried + kPiece];
    uint32_t carried = 0;
    uint64_t windowOffset = 0;  // the file offset of window[0]
    for (uint64_t left = file.Size(); left > 0;) {
        const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(kPiece, left));
        const int32_t status = file.Read(window + carried, piece);
        if (status != ERR_OK) return status;
        left -= piece;
        const uint8_t* begin = window;
        const uint8_t* end = window + carried + piece;
        const uint8_t* marker = std::search(begin, end, std::begin(kHeaderEnd), std::end(kHeaderEnd));
        if (marker != end) {
            imageStart = windowOffset + static_cast<uint64_t>(marker - begin) + sizeof kHeaderEnd;
            return ERR_OK;
        }
        const uint32_t kept = std::min<uint32_t>(kCarried, carried + piece);
        std::memmove(window, end - kept, kept);
        windowOffset += carried + piece - kept;
        carried = kept;
    }
    return ERR_FILE_READ;
}

// The decryption step works byte by byte, so the image goes through it a slice at a time and
// each slice's output replaces it in place.
int32_t CBvFwComponent::DecryptInPlace(CBvByteArray& image) {
    constexpr uint32_t kSlice = 1 << 20;
    for (uint32_t offset = 0; offset < image.GetSize(); offset += kSlice) {
        const uint32_t length = std::min(kSlice, image.GetSize() - offset);
        uint8_t* plain = nullptr;
        uint32_t plainLength = 0;
        CBvDecrypt decrypt(image.Bytes() + offset, length, plain, plainLength, "CBvDecrypt");
        if (decrypt.GetStatus() != ERR_OK) return decrypt.GetStatus();
        std::unique_ptr<uint8_t[]> plainOwner(plain);
        std::memcpy(image.Bytes() + offset, plain, length);
    }
    return ERR_OK;
}

int32_t CBvFwComponent::GetProductVersion(CBvVersionInfo& version) const {
    version = m_productVersion;
    return ERR_OK;
}

int32_t CBvFwComponent::GetComponentVersion(CBvVersionInfo& version) const {
    version = m_componentVersion;
    return ERR_OK;
}

int32_t CBvFwComponent::ReadBlock(uint32_t offset, uint32_t length, CBvByteArray& block) const {
    const uint64_t imageSize = GetImageSize();
    uint8_t* out = block.Bytes();
    const uint32_t capacity = out ? block.GetSize() : 0;  // a block whose allocation failed holds nothing

    if (offset > imageSize) {
        if (capacity) std::memset(out, kPadding, capacity);
        return ERR_OK;
    }
    if (capacity < length) return ERR_SHORT_BUFFER;

    const uint32_t copied = static_cast<uint32_t>(std::min<uint64_t>(length, imageSize - offset));
    if (copied) std::memcpy(out, m_image->Bytes() + offset, copied);
    if (length > copied) std::memset(out + copied, kPadding, length - copied);
    return ERR_OK;
}

int32_t CBvFwComponent::ReadBytes(uint32_t offset, uint32_t length, void* buffer) const {
    CBvByteArray block(length, "CBvByteArray");
    if (block.GetStatus() != ERR_OK) return ERR_NO_MEMORY;
    int32_t status = ReadBlock(offset, length, block);
    if (status != ERR_OK) return status;
    return block.GetBytes(buffer, length, 0);
}
