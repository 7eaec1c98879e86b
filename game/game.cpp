#include "game.h"

GameRecord game;
