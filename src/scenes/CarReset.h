#pragma once
// The refresh button's way to the car-reset component: one call, so the button does
// not depend on how the reset is built.

class GameObject;

/// Puts the player car back on the road through the reset component on `resetPoints`
/// (the object that holds the reset points). Does nothing when it holds none.
void ResetPlayerCar(GameObject& resetPoints);

/// How many resets were asked since the program started (tests read it).
int CarResetsAsked();
