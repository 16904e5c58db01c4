/*
 * Models the device side of the player as a State object owned through a unique_ptr, with the
 * owner's clock held by reference. Each bus-facing call first hands the current time to
 * State::Settle and only then reads or changes the state. Execute filters the host request and
 * walks the fault plan to gather delays, a failure, bit flips and an after-command unplug.
 * RunPlanned then runs the command on the medium or replaces its result. Recovery writes collect
 * into the stream until a short write or a close boots it into bootedImage. Bytes from both SCSI
 * data-out and recovery writes add to bytesWrittenSincePlan, which byte-triggered unplug rules are
 * measured against.
 */
#include "sim/player/player.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "sim/player/command_set.h"
#include "sim/player/device_codes.h"
#include "sim/player/player_state.h"
#include "sim/player/sense.h"

namespace sim {

namespace {

// BVSIM_COMMAND_MS: every command also takes that many real milliseconds, so that a run of
// the program can be watched (and photographed) while it goes on. Unset, no real time passes.
uint32_t RealPaceMs() {
    // The static is initialised on the first call only, so later changes to the environment are
    // ignored; text that strtoul cannot read gives 0, which means no pacing.
    static const uint32_t ms = [] {
        const char* text = std::getenv("BVSIM_COMMAND_MS");
        return text != nullptr ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : 0u;
    }();
    return ms;
}

// Largest recovery write taken, and also the length that keeps a stream open: a write of exactly
// this size continues the stream, and any shorter one ends it.
constexpr uint32_t kRecoveryWriteMax = 4096;

// A negative match field is a wildcard. fn and drive are compared only on vendor commands of
// kVendorCdbLength, so a rule naming fn 0x13 matches C0 13 but never READ(10). The drive is
// compared only when CarriesDriveNumber says byte 2 holds one.
bool Matches(const CommandMatch& match, const ScsiRequest& request) {
    // A request without CDB bytes matches as opcode 0; Execute sets cdbLength to 0 for a null cdb,
    // so that pointer is never read here.
    const uint8_t op = request.cdbLength > 0 ? request.cdb[0] : 0;
    const bool vendor = request.cdbLength == kVendorCdbLength &&
                        (op == opcode::kVendorIn || op == opcode::kVendorOut);
    if (match.op >= 0 && match.op != op) return false;
    if (match.fn >= 0 && (!vendor || match.fn != request.cdb[1])) return false;
    if (match.drive >= 0 &&
        (!vendor || !CarriesDriveNumber(op, request.cdb[1]) || match.drive != request.cdb[2]))
        return false;
    return true;
}

// Transport failure with no data and all-zero sense; durationMs is the only field set.
ScsiResult Gone(uint32_t durationMs) {
    ScsiResult r;
    r.outcome = ScsiOutcome::DeviceGone;
    r.durationMs = durationMs;
    return r;
}

}  // namespace

Player::Player(const Clock& clock, const PlayerConfig& config)
    : clock_(clock), state_(new State(config)) {}

Player::~Player() = default;

// ---------------------------------------------------------------- bus

BusPresence Player::Presence() {
    // Settle runs before OnBus is read, so the answer reflects the clock's current time.
    state_->Settle(clock_.NowMs());
    if (!state_->OnBus()) return BusPresence::Absent;
    return state_->recoveryMode ? BusPresence::Recovery : BusPresence::Disk;
}

uint32_t Player::BusGeneration() {
    state_->Settle(clock_.NowMs());
    return state_->generation;
}

void Player::Unplug() {
    state_->Settle(clock_.NowMs());
    state_->unplugged = true;
    // Any partly received recovery stream is discarded with the cable.
    state_->DropStream();
}

void Player::Plug() {
    state_->Settle(clock_.NowMs());
    // Plug on a player that is already plugged in changes nothing, so the generation does not
    // move.
    if (!state_->unplugged) return;
    state_->unplugged = false;
    // The generation is not bumped here while a reset or boot is still pending.
    if (!state_->transitionPending) ++state_->generation;
}

// ---------------------------------------------------------------- identity and views

PlayerIdentity Player::Identity() const {
    // Identity rules apply in plan order over the configured identity, so a later rule overrides
    // an earlier one field by field. Fields whose has-flag is false keep their earlier value.
    PlayerIdentity identity = state_->config.identity;
    for (const auto& rule : state_->plan.rules) {
        if (rule.kind != FaultRule::Kind::Identity) continue;
        if (rule.hasVendor) identity.vendor = rule.vendor;
        if (rule.hasProduct) identity.product = rule.product;
        if (rule.hasRevision) identity.revision = rule.revision;
        if (rule.hasChip) identity.chipRevision = rule.chip;
    }
    return identity;
}

void Player::InquiryData(uint8_t out[96]) const { BuildInquiryData(Identity(), out); }

bool Player::IsRecoveryMode() const { return state_->recoveryMode; }

const PlayerConfig& Player::Config() const { return state_->config; }

bool Player::TableReadable() const { return state_->medium.TableReadable(); }

std::vector<DriveView> Player::Drives() const {
    std::vector<DriveView> views;
    for (const auto& drive : state_->medium.Drives()) {
        DriveView v;
        v.number = drive.number;
        v.type = drive.type;
        v.tag = drive.tag;
        v.sizeBytes = drive.sizeBytes;
        v.sectorSize = drive.sectorSize;
        std::memcpy(v.componentVersion, drive.componentVersion, sizeof v.componentVersion);
        std::memcpy(v.productVersion, drive.productVersion, sizeof v.productVersion);
        v.storedBytes = drive.contents.StoredBytes();
        views.push_back(v);
    }
    return views;
}

uint64_t Player::StoredBytes() const { return state_->medium.StoredBytes(); }

bool Player::ReadDrive(uint8_t number, uint64_t offset, uint8_t* out, size_t length) const {
    for (const auto& drive : state_->medium.Drives()) {
        if (drive.number != number) continue;
        // Written so that nothing overflows: offset is checked first, then length is checked
        // against what remains. For example, size 1024, offset 1000 and length 30 fails because 30
        // > 24; offset equal to size with length 0 passes.
        if (offset > drive.sizeBytes || length > drive.sizeBytes - offset) return false;
        drive.contents.Read(offset, out, length);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- fault plan

static bool HasRule(const FaultPlan& plan, FaultRule::Kind kind) {
    for (const auto& rule : plan.rules)
        if (rule.kind == kind) return true;
    return false;
}

bool Player::SetFaultPlan(const std::string& planText, std::string* error) {
    FaultPlan plan;
    std::string ignored;
    // A null error is redirected to a local string. A failed parse returns before the current plan
    // or counter is touched.
    if (!FaultPlan::Parse(planText, &plan, error != nullptr ? error : &ignored)) return false;
    state_->plan = plan;
    // Byte-triggered unplug rules count from the moment their plan is installed.
    state_->bytesWrittenSincePlan = 0;
    // The table is damaged once, on install; nothing in this file restores it when the plan is
    // later replaced.
    if (HasRule(plan, FaultRule::Kind::TableUnreadable)) state_->medium.DamageTable();
    return true;
}

std::string Player::FaultPlanText() const { return state_->plan.ToText(); }

// Bytes the player still takes before the unplug rule pulls it off the bus.
static uint64_t WriteBudget(const Player::State& s) {
    // UINT64_MAX means no byte limit. Only unplug rules that fire on bytes and have not fired yet
    // count, and the smallest remainder wins: afterBytes 10000 with 6000 already written gives
    // 4000.
    uint64_t budget = UINT64_MAX;
    for (const auto& rule : s.plan.rules) {
        if (rule.kind != FaultRule::Kind::Unplug || rule.afterCommand || rule.matched != 0) continue;
        // Saturates at 0 once the threshold is reached or passed.
        const uint64_t left = rule.afterBytes > s.bytesWrittenSincePlan ? rule.afterBytes - s.bytesWrittenSincePlan : 0;
        if (left < budget) budget = left;
    }
    return budget;
}

// Every byte-triggered unplug rule whose threshold has been reached is marked fired, so
// WriteBudget ignores it after a later Plug.
static void PullPlug(Player::State& s) {
    for (auto& rule : s.plan.rules)
        if (rule.kind == FaultRule::Kind::Unplug && !rule.afterCommand && rule.afterBytes <= s.bytesWrittenSincePlan)
            rule.matched = 1;
    s.unplugged = true;
    s.DropStream();
}

// ---------------------------------------------------------------- mass-storage mode

// The command as the plan lets it run: failed, or run on the medium with its read data flipped.
static ScsiResult RunPlanned(Player::State& s, const ScsiRequest& request, CommandEnvironment& env,
                             const FaultRule* failure, const std::vector<const FaultRule*>& flips, uint64_t now) {
    // A failure skips the medium entirely, and its bytes are not counted. A transport failure
    // reports DeviceGone; otherwise the rule's code comes back as a vendor error.
    if (failure != nullptr) return failure->transport ? Gone(0) : VendorError(failure->code);
    ScsiResult result = RunCommand(s.medium, request, env);

    // Data-out bytes count by the host's transferLength, even when the command ends in a check
    // condition.
    if (request.direction == DataDirection::Out) s.bytesWrittenSincePlan += request.transferLength;
    // When the command reports that it left the bus, the byte-triggered unplug rules fire and the
    // host gets DeviceGone instead of the command's result.
    if (env.leftBus) {
        PullPlug(s);
        return Gone(0);
    }
    if (result.outcome == ScsiOutcome::Good) {
        // Flips touch only Good answers, and only bytes actually returned: byteOffset 5 with 4
        // bytes returned is skipped.
        for (const FaultRule* flip : flips)
            if (flip->byteOffset < result.dataInBytes)
                request.dataIn[flip->byteOffset] ^= static_cast<uint8_t>(1u << flip->bit);
        // A chip reset still answers Good; the player leaves the bus for resetDelayMs counted from
        // the command's start time.
        if (env.chipReset) s.LeaveBusFor(now, s.config.resetDelayMs);
    }
    return result;
}

ScsiResult Player::Execute(const ScsiRequest& hostRequest) {
    // A missing buffer carries no bytes, whatever length the host claims.
    ScsiRequest request = hostRequest;
    // The real sleep happens before any state check, so it applies even when the player is off the
    // bus.
    if (RealPaceMs() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(RealPaceMs()));
    if (request.cdb == nullptr) request.cdbLength = 0;
    if ((request.direction == DataDirection::In && request.dataIn == nullptr) ||
        (request.direction == DataDirection::Out && request.dataOut == nullptr))
        request.transferLength = 0;
    State& s = *state_;
    const uint64_t now = clock_.NowMs();
    s.Settle(now);
    // A refused command never reaches the rules, so their counters stay as they were.
    if (!s.OnBus() || s.recoveryMode) return Gone(0);

    // What the plan does to this command: counted before the command runs.
    uint32_t delayMs = 0;
    const FaultRule* failure = nullptr;
    std::vector<const FaultRule*> flips;
    bool unplugAfter = false;
    // CountAndCheck runs only for command rules that match this request. Matching delays add up,
    // the first Fail that fires wins, every Flip that fires applies, and any afterCommand Unplug
    // sets the flag.
    for (auto& rule : s.plan.rules) {
        const bool commandRule = rule.kind == FaultRule::Kind::Fail || rule.kind == FaultRule::Kind::Flip ||
                                 rule.kind == FaultRule::Kind::Delay ||
                                 (rule.kind == FaultRule::Kind::Unplug && rule.afterCommand);
        if (!commandRule || !Matches(rule.match, request) || !rule.CountAndCheck()) continue;
        if (rule.kind == FaultRule::Kind::Delay) delayMs += rule.ms;
        // A later Fail that fires is still counted but has no effect.
        if (rule.kind == FaultRule::Kind::Fail && failure == nullptr) failure = &rule;
        if (rule.kind == FaultRule::Kind::Flip) flips.push_back(&rule);
        if (rule.kind == FaultRule::Kind::Unplug) unplugAfter = true;
    }
    CommandEnvironment env;
    // The identity is asked for by INQUIRY and the chip revision only; it is not copied for
    // every sector transfer.
    if (request.cdbLength > 0 && (request.cdb[0] == opcode::kInquiry || request.cdb[0] == opcode::kVendorIn))
        env.identity = Identity();
    // MediaFlagClear takes effect merely by being in the plan; it is never counted.
    env.mediaFlagClear = HasRule(s.plan, FaultRule::Kind::MediaFlagClear);
    // Computed before the command runs, so RunCommand knows how many more bytes it may take.
    env.writeBudget = WriteBudget(s);
    ScsiResult result = RunPlanned(s, request, env, failure, flips, now);
    // Replaces any duration on the result, including on failures and DeviceGone answers.
    result.durationMs = delayMs;
    // The answer is on its way to the host when the cable goes.
    if (unplugAfter && !s.unplugged) PullPlug(s);
    return result;
}

// ---------------------------------------------------------------- recovery mode

void Player::EnterRecoveryMode() {
    State& s = *state_;
    s.Settle(clock_.NowMs());
    // Entering recovery cancels a pending reset or boot.
    s.transitionPending = false;
    s.recoveryMode = true;
    s.DropStream();
    // While unplugged the generation is left alone, because Plug bumps it on return.
    if (!s.unplugged) ++s.generation;
}

// The swap hands the received bytes to bootedImage and the previous image to stream, which
// DropStream then discards.
static void Boot(Player::State& s, uint64_t now) {
    s.bootedImage.swap(s.stream);
    s.DropStream();
    s.recoveryMode = false;
    s.LeaveBusFor(now, s.config.bootDelayMs);
}

RecoveryWriteResult Player::RecoveryWrite(const uint8_t* data, uint32_t length) {
    State& s = *state_;
    const uint64_t now = clock_.NowMs();
    s.Settle(now);
    RecoveryWriteResult result;
    // Nothing is counted when no recovery device is present.
    if (!s.OnBus() || !s.recoveryMode) {
        result.deviceGone = true;
        return result;
    }
    // A broken stream, or null data with a nonzero length, is refused with acceptedBytes 0, and
    // its bytes do not count toward the budget.
    if (s.streamBroken || (data == nullptr && length > 0)) {
        result.deviceCode = devcode::kRecoveryImage;
        return result;
    }
    // A write that would cross a byte-unplug threshold is taken by nobody: its bytes are still
    // counted so that PullPlug marks the rule. With a budget of 1000, a 4096-byte write ends here.
    if (WriteBudget(s) < length) {
        s.bytesWrittenSincePlan += length;
        PullPlug(s);
        result.deviceGone = true;
        return result;
    }
    s.bytesWrittenSincePlan += length;

    // The plan may make this write short, late or lost.
    const FaultRule* fault = nullptr;
    // Every Recovery rule is counted on each write, because CountAndCheck runs before the null
    // test; only the first rule that fires is used.
    for (auto& rule : s.plan.rules)
        if (rule.kind == FaultRule::Kind::Recovery && rule.CountAndCheck() && fault == nullptr) fault = &rule;

    // Checked after the counting, so an oversize write still uses up budget and rule counts.
    if (length > kRecoveryWriteMax) {
        s.streamBroken = true;
        s.stream.clear();
        result.deviceCode = devcode::kRecoveryImage;
        return result;
    }
    uint32_t accepted = length;
    if (fault != nullptr) {
        switch (fault->recovery) {
        case FaultRule::RecoveryFault::Never:
            // The packet is lost inside the player: its stream can no longer be trusted.
            s.streamBroken = true;
            s.stream.clear();
            result.completion = RecoveryCompletion::Never;
            return result;
        // The data are still taken and the stream goes on; only the delay is reported.
        case FaultRule::RecoveryFault::Late:
            result.completion = RecoveryCompletion::Late;
            result.delayMs = fault->ms;
            break;
        case FaultRule::RecoveryFault::Short:
            // shortBytes at or above the write's length has no effect.
            if (fault->shortBytes < accepted) accepted = fault->shortBytes;
            break;
        }
    }
    if (accepted < length) {
        // A hole in the stream: whatever follows cannot make a sound image.
        s.streamBroken = true;
        s.stream.clear();
        result.acceptedBytes = accepted;
        result.deviceCode = devcode::kRecoveryImage;
        return result;
    }
    s.stream.insert(s.stream.end(), data, data + length);
    result.acceptedBytes = length;
    // A write of exactly 4096 bytes keeps the stream open. Writes of 4096, 4096 and then 100 bytes
    // boot an 8292-byte image.
    if (length < kRecoveryWriteMax) {
        // Possible only when a zero-length write ends a stream that has received nothing.
        if (s.stream.empty()) {
            result.deviceCode = devcode::kRecoveryImage;  // empty stream: nothing to boot
        } else {
            // A Late write that ends the stream still boots at once, with now as the start of
            // bootDelayMs.
            Boot(s, now);
        }
    }
    return result;
}

void Player::RecoveryCancel() {
    State& s = *state_;
    s.Settle(clock_.NowMs());
    // Does nothing when no recovery device is on the bus.
    if (!s.OnBus() || !s.recoveryMode) return;
    s.streamBroken = true;
    s.stream.clear();
}

void Player::RecoveryClose() {
    State& s = *state_;
    const uint64_t now = clock_.NowMs();
    s.Settle(now);
    if (!s.OnBus() || !s.recoveryMode) return;
    // Only an unbroken stream with data boots; a broken or empty stream boots nothing.
    if (!s.streamBroken && !s.stream.empty()) {
        Boot(s, now);
        return;
    }
    s.DropStream();
}

uint64_t Player::RecoveryBytesReceived() {
    state_->Settle(clock_.NowMs());
    // 0 after a break, because a break clears the stream.
    return state_->stream.size();
}

const std::vector<uint8_t>& Player::BootedImage() const { return state_->bootedImage; }

}  // namespace sim
