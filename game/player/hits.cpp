// Skeleton: filled in by the hits.
#include "player/hits.h"

#include "effects/effects.h"
#include "levels/records.h"
#include "player/ship.h"

bool BoxesOverlap(const Box &a, const Box &b) {
    return !(a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top);
}
Box ShipBody(const PlayerShip &ship) { return {ship.x + 10, ship.y + 10, ship.x + 36, ship.y + 60}; }
Box TwinBody(const PlayerShip &ship) { return {ship.x + 53, ship.y + 10, ship.x + 78, ship.y + 60}; }
void CollideAlien(AlienRecord &) {}
void ShootProjectile(ProjectileRecord &) {}
void AwardKill(AlienRecord &) {}
