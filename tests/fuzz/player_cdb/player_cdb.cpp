// The emulated player's command entry point against any CDB and any data phase. It must answer
// every command with GOOD, a check condition with fixed-format sense data, or "device gone";
// never write a host buffer past the bytes it reports, nor touch one it was not given.
//
// Input: a configuration byte, an optional fault plan, then steps until the input ends:
//   byte 0:  capacity and sector sizes (bits 0-1, 2-3, 4-5 pick from small tables)
//   byte 1:  bit 0 set: a plan follows as a counted text (one length byte, then the text); one
//            that parses must parse back from its canonical text
//   step:    one byte choosing the kind, then its fields:
//     command (kinds 0-4): CDB length (1 byte), the CDB, direction and buffer flags (1 byte:
//              bits 0-1 none/in/out, bit 5 large transfer, bit 6 no CDB buffer, bit 7 no data
//              buffer), the host's transfer length (2 bytes, times 16 for a large transfer), for
//              data-out the data as a counted run (repeated to the transfer length)
//     5: the clock moves on by a 16-bit number of milliseconds, times 16
//     6: the cable is pulled, or put back when it was out
//     7: recovery mode is entered, or a recovery write (a counted run, its 16-bit length) made
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/player/player.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Transfers are counted in bytes, or in units of 16 bytes for the large ones (up to 1 MiB).
constexpr uint32_t kLargeTransferUnit = 16;
// Data-out bytes one input may send: the medium keeps what is written.
constexpr uint64_t kWriteAllowance = 16ull << 20;
constexpr uint8_t kSentinel = 0xA5;

sim::PlayerConfig Config(uint8_t choice) {
    static const uint64_t kCapacities[] = {0, 1u << 20, 64u << 10, 3ull << 30};
    static const uint32_t kSectorSizes[] = {0, 512, 4096, 1};
    sim::PlayerConfig config;
    config.capacityBytes = kCapacities[choice & 3];
    config.systemSectorSize = kSectorSizes[(choice >> 2) & 3];
    config.dataSectorSize = kSectorSizes[(choice >> 4) & 3];
    return config;
}

// `planned`: a fault plan is set, which may declare any device code, 0 included.
void CheckResult(const sim::ScsiResult& result, const sim::ScsiRequest& request, const std::vector<uint8_t>& buffer,
                 bool planned) {
    const bool dataIn = request.direction == sim::DataDirection::In && request.dataIn != nullptr;
    switch (result.outcome) {
        case sim::ScsiOutcome::Good:
            BV_FUZZ_CHECK(result.dataInBytes == 0 || dataIn);
            BV_FUZZ_CHECK(result.dataInBytes <= (dataIn ? request.transferLength : 0));
            break;
        case sim::ScsiOutcome::CheckCondition: {
            BV_FUZZ_CHECK(result.dataInBytes == 0);
            BV_FUZZ_CHECK(result.sense[0] == 0x70 && result.sense[7] == sim::kSenseLength - 8);
            const uint8_t key = result.SenseKey();
            BV_FUZZ_CHECK(key == 2 || key == 3 || key == 5 || key == 9);
            if (key == 9 && !planned) BV_FUZZ_CHECK(result.SenseCode() != 0);
            break;
        }
        case sim::ScsiOutcome::DeviceGone:
            BV_FUZZ_CHECK(result.dataInBytes == 0);
            break;
        default:
            BV_FUZZ_CHECK(!"an outcome the bus does not know");
    }
    // What the player did not report stays as the host left it.
    BV_FUZZ_CHECK(std::all_of(buffer.begin() + std::min<size_t>(result.dataInBytes, buffer.size()), buffer.end(),
                              [](uint8_t b) { return b == kSentinel; }));
}

class Session {
public:
    Session(bvfuzz::InputReader& input, sim::Player& player, sim::ManualClock& clock, bool planned)
        : m_input(input), m_player(player), m_clock(clock), m_planned(planned) {}

    void Step() {
        const uint8_t kind = m_input.U8() % 8;
        if (kind <= 4) return Command();
        if (kind == 5) return m_clock.AdvanceMs(uint64_t{m_input.U16()} * 16);
        if (kind == 6) return m_unplugged ? Plug() : Unplug();
        return Recovery();
    }
    bool Spent() const { return m_written > kWriteAllowance; }

private:
    void Command() {
        std::vector<uint8_t> cdb = m_input.Counted();
        const uint8_t flags = m_input.U8();
        const uint32_t transfer = m_input.U16() * ((flags & 0x20) ? kLargeTransferUnit : 1u);

        sim::ScsiRequest request;
        request.cdb = (flags & 0x40) ? nullptr : cdb.data();
        request.cdbLength = static_cast<uint32_t>(cdb.size());
        request.direction = static_cast<sim::DataDirection>((flags & 3) % 3);
        request.transferLength = transfer;
        std::vector<uint8_t> out;
        std::vector<uint8_t> in;
        if (request.direction == sim::DataDirection::Out) {
            const std::vector<uint8_t> pattern = m_input.Counted();
            out.resize(transfer);
            for (size_t i = 0; i < out.size() && !pattern.empty(); ++i) out[i] = pattern[i % pattern.size()];
            request.dataOut = (flags & 0x80) ? nullptr : out.data();
            m_written += transfer;
        } else if (request.direction == sim::DataDirection::In) {
            in.assign(transfer, kSentinel);
            request.dataIn = (flags & 0x80) ? nullptr : in.data();
        }
        const std::vector<uint8_t> cdbBefore = cdb;
        const std::vector<uint8_t> outBefore = out;
        const sim::ScsiResult result = m_player.Execute(request);
        CheckResult(result, request, in, m_planned);
        // The host's CDB and data-out bytes are the host's.
        BV_FUZZ_CHECK(cdb == cdbBefore && out == outBefore);
        m_clock.AdvanceMs(result.durationMs);  // as the simulated PC does
    }

    void Unplug() {
        m_player.Unplug();
        m_unplugged = true;
        BV_FUZZ_CHECK(m_player.Presence() == sim::BusPresence::Absent);
    }
    void Plug() {
        m_player.Plug();
        m_unplugged = false;
    }

    void Recovery() {
        if (m_input.U8() & 1) {
            m_player.EnterRecoveryMode();
            return;
        }
        const std::vector<uint8_t> pattern = m_input.Counted();
        std::vector<uint8_t> data(m_input.U16());
        for (size_t i = 0; i < data.size() && !pattern.empty(); ++i) data[i] = pattern[i % pattern.size()];
        m_written += data.size();
        const sim::RecoveryWriteResult result = m_player.RecoveryWrite(data.data(), static_cast<uint32_t>(data.size()));
        BV_FUZZ_CHECK(result.acceptedBytes <= data.size());
        if (result.deviceGone) BV_FUZZ_CHECK(result.acceptedBytes == 0);
    }

    bvfuzz::InputReader& m_input;
    sim::Player& m_player;
    sim::ManualClock& m_clock;
    bool m_planned;
    bool m_unplugged = false;
    uint64_t m_written = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bvfuzz::InputReader input(data, size);
    sim::ManualClock clock;
    sim::Player player(clock, Config(input.U8()));
    bool planned = false;
    if (input.U8() & 1) {
        const std::vector<uint8_t> plan = input.Counted();
        planned = player.SetFaultPlan(std::string(plan.begin(), plan.end()), nullptr);
        // A plan's canonical text parses back to the same plan.
        sim::Player again(clock);
        if (planned) BV_FUZZ_CHECK(again.SetFaultPlan(player.FaultPlanText(), nullptr) &&
                                   again.FaultPlanText() == player.FaultPlanText());
    }
    Session session(input, player, clock, planned);
    while (!input.Empty() && !session.Spent()) session.Step();
    return 0;
}
