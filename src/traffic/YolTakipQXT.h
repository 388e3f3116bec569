#pragma once
// A simple traffic follower (a bus, a van): drives round a closed circuit of waypoints at
// 10 m/s without physics, easing its heading towards the current waypoint and moving on to
// the next one within 1 m of it.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Transform;

class YolTakipQXT final : public Component {
public:
    static constexpr float kSpeed = 10.0f;       ///< m/s along the object's own forward axis
    static constexpr float kTurnRate = 2.0f;     ///< slerp factor per second towards the waypoint
    static constexpr float kReachRadius = 1.0f;  ///< m, a waypoint this close counts as reached

    Ref<Transform> DonusNoktalari;         ///< parent of the waypoints, in child order
    std::vector<Ref<Transform>> waypoint;  ///< filled at set-up from DonusNoktalari
    float mesafe = 0.0f;                   ///< m, to the current waypoint
    int sayac = 0;                         ///< index of the current waypoint

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFrame() override;

private:
    void Warn(unsigned cause, const char* line);
    unsigned warned_ = 0;
};
