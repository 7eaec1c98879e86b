/*
 * Gives the starting frames and animation timing of an alien type by a linear search through one
 * constant table.
 */
#include "levels/alientypes.h"

namespace {

// Rows are found by their type, so their order is free. Eye starts at 7 + rand() % 2, frame 7 or
// 8, with delay 8.
const TypeFrames kTypeFrames[] = {
    {Captor, 10, 10, 0, -1, 0},   {Aimer, 11, 11, 0, -1, -1},   {Sparker, 12, 12, 0, -1, 0},
    {Carrier, 13, 13, 0, -1, 0},  {Eye, 7, 9, 2, 8, -1},        {EggLayer, 3, 6, 3, 10, 0},
    {Spinner, 15, 15, 0, -1, 0},  {Sweeper, 16, 16, 0, -1, 0},  {Sighter, 14, 14, 0, -1, 0},
    {Beetle, 1, 2, 0, 3, 0},      {Launcher, 17, 17, 0, -1, 0}, {Wasp, 20, 21, 0, 3, 0},
    {Ringer, 18, 18, 0, -1, 0},   {Trident, 19, 19, 0, -1, 0},  {Lancer, 22, 24, 0, 35, -1},
    {Needler, 27, 27, 0, 50, -1}, {Warper, 25, 25, 0, 500, -1}, {Ghost, 25, 25, 0, 500, -1},
    {Mortarer, 29, 31, 3, 9, 0},  {Bombard, 32, 32, 0, -1, 0},  {Colossus, 33, 33, 0, -1, 0},
    {Jelly, 37, 37, 0, -1, 0},    {Watcher, 38, 38, 0, -1, 0},  {Faller, 39, 39, 0, -1, 0},
};

}  // namespace

const TypeFrames *FramesOfType(int32_t type) {
    for (const TypeFrames &row : kTypeFrames)
        if (row.type == type) return &row;
    // PrepareFrames relies on this null to keep its default timing.
    return nullptr;
}
