// What the ship and its shots do to aliens and to the projectiles that can be shot
// down, and the reward for every alien destroyed.
#pragma once

#include <cstdint>

struct AlienRecord;
struct ProjectileRecord;
class PlayerShip;

// Inclusive on every edge: boxes that only touch overlap.
struct Box {
    float left, top, right, bottom;
};
bool BoxesOverlap(const Box &a, const Box &b);
Box ShipBody(const PlayerShip &ship);  // what an alien must touch to hurt the ship
Box TwinBody(const PlayerShip &ship);  // the docked twin's, 41 pixels to the right

// The final boss's ghost, until its charge is back: no shot, ram or arc touches it.
bool Untouchable(const AlienRecord &a);
void CollideAlien(AlienRecord &a);          // the ship, the twin and every shot against one alien
void ShootProjectile(ProjectileRecord &p);  // every shot against one shootable projectile
// The caller has already cleared active. While the ship is lost, or for a beaming
// tractor alien, the alien comes back alive instead.
void AwardKill(AlienRecord &a);
