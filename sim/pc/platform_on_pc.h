#pragma once
// A platform that serves the player's side from a simulated PC without being that PC (the
// real Windows platform with a simulated player, BvUpdaterApp-sim.exe). Entry points that the
// PC hands out, such as the ASPI manager's, find their PC through it when it is current.
namespace sim {

class SimPc;

class PlatformOnPc {
public:
    virtual ~PlatformOnPc() = default;
    virtual SimPc& UnderlyingPc() = 0;
};

}  // namespace sim
