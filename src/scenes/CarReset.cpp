/*
 * Counts each request before looking for the reset component, so a request that finds none is
 * counted too.
 */
#include "scenes/CarReset.h"

#include <atomic>

#include "platform/core/GameObject.h"
#include "traffic/ArabaYenile.h"

namespace {
std::atomic<int> asked{0};
}  // namespace

void ResetPlayerCar(GameObject& resetPoints) {
    ++asked;
    if (ArabaYenile* reset = resetPoints.GetComponent<ArabaYenile>()) reset->Yenile();
}

int CarResetsAsked() {
    return asked;
}
