// The front end: runs until the player quits.
#pragma once

void RunFrontEnd();
