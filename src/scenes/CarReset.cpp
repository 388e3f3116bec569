#include "scenes/CarReset.h"

#include <atomic>

#include "platform/core/GameObject.h"

namespace {
std::atomic<int> asked{0};
}  // namespace

void ResetPlayerCar(GameObject&) {
    // The car-reset component is not part of the game yet; until it is, a reset
    // request is counted and the car stays where it is.
    ++asked;
}

int CarResetsAsked() {
    return asked;
}
