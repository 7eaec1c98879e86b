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
Box ShipBody(const PlayerShip &ship);
Box TwinBody(const PlayerShip &ship);

void CollideAlien(AlienRecord &a);           // the ship, the twin and every shot against one alien
void ShootProjectile(ProjectileRecord &p);   // every shot against one shootable projectile
void AwardKill(AlienRecord &a);              // the caller has already cleared active
