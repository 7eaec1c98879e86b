// The capture of the ship by a tractor beam, its rescue and the twin ship it becomes.
#pragma once

void LoseTwin();   // the twin explodes; no power is lost
